/*
 * Runs a weighted draw and animates a wheel face to the piece that was drawn. spin() fixes the
 * winner and the final angle up front, onFrame moves angle_ from from_ to to_, and both the labels
 * and the drawn face read that angle, so the animation never influences the result. Angles are
 * degrees clockwise from the top, and piece i covers i * span to (i + 1) * span on the unturned
 * face. The pieces list is shared by the draw, the labels and the drawing, and its order defines
 * the indices.
 */
#include "engine/widgets/spin_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_builder.h"
#include "engine/ui/ui_factory.h"

namespace engine {

namespace {

// fmod keeps the sign of its input, so negative angles need the extra turn: 725 gives 5 and -90
// gives 270.
double wrap360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Ease-out cubic: fast at first, settling onto the end.
double easeOut(double t) {
    // The clamp holds the result at 1 when a long frame overshoots the end. Halfway through the
    // time, 0.875 of the way is done.
    const double u = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - u * u * u;
}

// A point on the circle at `degrees` clockwise from the top, canvas units (y up).
glm::vec2 around(glm::vec2 centre, float radius, double degrees) {
    // Sine feeds x and cosine feeds y, so 0 degrees is the top and 90 is the right.
    const double r = degrees * 3.14159265358979323846 / 180.0;
    return centre + radius * glm::vec2(float(std::sin(r)), float(std::cos(r)));
}

}  // namespace

double SpinWheel::uniform() {
    // The seed is read at the first draw; changing it afterwards has no effect on the stream.
    if (!seeded_) {
        state_ = seed;
        seeded_ = true;
    }
    // splitmix64: small, and the same sequence on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // stays below 1.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

int SpinWheel::drawWinner() {
    double total = 0.0;
    for (const Piece& p : pieces) total += std::max(0.0f, p.weight);
    // Returns before drawing a number, so a wheel that cannot win leaves the stream where it was.
    if (!(total > 0.0)) return -1;
    double u = uniform() * total;
    int last = -1;
    // Walks the pieces, taking each weight off u until u falls inside one. Weights 1, 0, 3 and a
    // draw of 0.5 give u = 2: piece 0 leaves 1, piece 1 is skipped, and piece 2 wins because 1 <
    // 3. Negative weights count as 0.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const double w = std::max(0.0f, pieces[i].weight);
        if (w <= 0.0) continue;
        last = int(i);
        if (u < w) return int(i);
        u -= w;
    }
    return last;  // rounding at the very top of the range
}

bool SpinWheel::spin() {
    if (spinning_) {
        log::warn("SpinWheel: '{}' is already spinning", object().name());
        return false;
    }
    const int w = drawWinner();
    if (w < 0) {
        log::warn("SpinWheel: '{}' has no piece that can win", object().name());
        return false;
    }
    winner_ = w;
    // The pointer is at the top: the face stops turned so that a point inside the winner's
    // piece (away from its edges) is there.
    const double span = 360.0 / double(pieces.size());
    // Lands between 20% and 80% of the piece's width. This is a second draw from the stream, so
    // each successful spin uses two numbers.
    const double inside = span * (0.2 + 0.6 * uniform());
    // Turning the face back by the point's own angle brings that point to the top. With 8 pieces,
    // winner 2 and a draw of 0.5, the point is at 112.5 and the face stops at 247.5.
    const double stopAt = wrap360(-(double(w) * span + inside));
    from_ = angle_;
    // The last term is the forward way left to stopAt, so the wheel never turns backwards. From
    // 300 with 5 full turns to 247.5, to_ is 300 + 1800 + 307.5 = 2407.5, which wraps to 247.5.
    to_ = from_ + 360.0 * std::max(0, fullTurns) + wrap360(stopAt - wrap360(from_));
    elapsed_ = 0.0;
    spinning_ = true;
    // Without a duration the spin finishes inside this call, so the end callback has run before
    // spin() returns.
    if (spinSeconds <= 0.0f) onFrame();
    return true;
}

const SpinWheel::Piece* SpinWheel::winningPiece() const {
    // The upper bound matters when pieces has been shortened since the spin.
    return winner_ >= 0 && winner_ < int(pieces.size()) ? &pieces[size_t(winner_)] : nullptr;
}

int SpinWheel::winningAmount() const {
    const Piece* p = winningPiece();
    return p ? p->amount : 0;
}

float SpinWheel::angle() const {
    return float(wrap360(angle_));
}

int SpinWheel::pieceAtPointer() const {
    if (pieces.empty()) return -1;
    const double span = 360.0 / double(pieces.size());
    // Undoes the face's turn to find what lies at the top: 8 pieces at angle 200 give 160 / 45,
    // piece 3. The min keeps the index valid if the division reaches the piece count.
    return std::min(int(pieces.size()) - 1, int(wrap360(-angle_) / span));
}

void SpinWheel::build() {
    if (built_) return;
    built_ = true;
    Scene& s = object().scene();
    // Made before the labels, so that as an earlier sibling it is drawn beneath them.
    auto& faceObject = createPanel(s, object(), "Face", UiPlace::fill());
    auto& face = faceObject.addComponent<SpinWheelFace>();
    face.wheel = this;
    face.raycastTarget = false;
    labels_.clear();
    for (size_t i = 0; i < pieces.size(); ++i) {
        UiPlace p = UiPlace::at({0.5f, 0.5f}, {200, labelSize * 1.4f});
        p.pivot = {0.5f, 0.5f};
        auto& t = createText(s, object(), "Label" + std::to_string(i + 1), p, pieces[i].label, labelSize,
                             TextAnchor::MiddleCenter, labelColor);
        t.fontStyle = FontStyle::Bold;
        t.wrap = false;
        labels_.emplace_back(&t);
    }
    placeLabels();
}

void SpinWheel::placeLabels() {
    auto* rt = object().getComponent<RectTransform>();
    if (!rt || pieces.empty()) return;
    const glm::vec2 size = rt->sizeDelta;  // canvas units: the wheel has a fixed size
    const float radius = std::min(size.x, size.y) * 0.5f;
    // The width below is the chord of a piece at 0.62 of the radius, capped at that same length. A
    // radius of 300 with 8 pieces gives about 142 units.
    const double span = 360.0 / double(pieces.size());
    // Labels sit across each piece at two thirds of the radius, as wide as the piece is there.
    const float width =
        std::min(radius * 0.62f, 2.0f * radius * 0.62f * float(std::sin(span * 0.5 * 3.14159265 / 180.0)));
    for (size_t i = 0; i < labels_.size(); ++i) {
        Text* t = labels_[i].get();
        if (!t) continue;
        auto* lr = t->rectTransform();
        // The half step puts the label on the middle line of its piece.
        lr->anchoredPosition = around({0, 0}, radius * 0.64f, angle_ + (double(i) + 0.5) * span);
        lr->sizeDelta = {width, labelSize * 1.4f};
    }
}

void SpinWheel::onStart() {
    build();
}

void SpinWheel::onFrame() {
    // spin() may have called this before onStart.
    if (!built_) build();
    if (spinning_) {
        elapsed_ += engine().time().unscaledDeltaTime;
        const double t = spinSeconds > 0.0f ? elapsed_ / double(spinSeconds) : 1.0;
        angle_ = from_ + (to_ - from_) * easeOut(t);
        if (t >= 1.0) {
            // Sets the exact end angle and drops the whole turns, so angle_ does not grow from
            // spin to spin.
            angle_ = wrap360(to_);
            // Cleared before the callback, otherwise a spin() from inside it would be refused.
            spinning_ = false;
            // A copy: the callback may set the next spin's callback or start it.
            auto done = onSpinEnd_;
            if (done) {
                if (const Piece* p = winningPiece()) done(*p);
            }
        }
    }
    placeLabels();
}

void SpinWheelFace::populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) {
    SpinWheel* w = wheel.get();
    if (!w || w->pieces.empty()) return;
    const glm::vec4 tintAlpha = drawColor(alpha);
    const glm::vec2 centre = layout.min + layout.size * 0.5f;
    const float radius = std::min(layout.size.x, layout.size.y) * 0.5f;
    if (radius <= 1.0f) return;
    auto vertex = [&](glm::vec2 local, const glm::vec4& c) {
        return UiVertex{layout.toWindow(local), {0.0f, 0.0f}, c * tintAlpha};
    };
    auto fan = [&](float r, double from, double to, const glm::vec4& c) {
        // Steps of at most 4 degrees keep the edge round: a 45-degree piece gets 12 triangles, a
        // full circle 90.
        const int steps = std::max(2, int(std::ceil((to - from) / 4.0)));
        for (int k = 0; k < steps; ++k) {
            const double a0 = from + (to - from) * k / steps, a1 = from + (to - from) * (k + 1) / steps;
            out.triangle(nullptr, vertex(centre, c), vertex(around(centre, r, a0), c),
                         vertex(around(centre, r, a1), c));
        }
    };
    // Later shapes cover earlier ones, so this full disc remains visible only as the ring outside
    // the pieces.
    fan(radius, 0.0, 360.0, w->rimColor);
    const float inner = radius * 0.93f;
    const double span = 360.0 / double(w->pieces.size());
    const double turned = w->angle();
    for (size_t i = 0; i < w->pieces.size(); ++i) {
        const double a = turned + double(i) * span;
        glm::vec4 c = w->pieces[i].color;
        // The winner lights up once the wheel has stopped on it.
        if (!w->isSpinning() && int(i) == w->winningIndex()) c = glm::mix(c, glm::vec4(1.0f), 0.35f);
        fan(inner, a, a + span, c);
    }
    // Thin spokes between the pieces.
    for (size_t i = 0; i < w->pieces.size(); ++i) {
        const double a = turned + double(i) * span;
        const glm::vec2 tip = around(centre, inner, a);
        // side is the unit vector across the spoke; half is applied both ways to give it its
        // thickness.
        const glm::vec2 dir = glm::normalize(tip - centre), side{-dir.y, dir.x};
        const float half = radius * 0.008f;
        const glm::vec2 corners[4] = {layout.toWindow(centre + side * half),
                                      layout.toWindow(tip + side * half), layout.toWindow(tip - side * half),
                                      layout.toWindow(centre - side * half)};
        const glm::vec2 uvs[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        out.quad(nullptr, corners, uvs, w->rimColor * tintAlpha);
    }
    // Two discs make an outlined hub: at radius 300 they are 48 and 36, leaving a 12-unit ring.
    fan(radius * 0.16f, 0.0, 360.0, w->rimColor);
    fan(radius * 0.12f, 0.0, 360.0, w->hubColor);
    // The pointer: a wedge over the rim at the top, pointing into the wheel.
    const glm::vec2 top = centre + glm::vec2(0.0f, radius);
    // The wedge does not use the turned angle, so it stays still. The larger triangle in rimColor
    // outlines the smaller one; at radius 300 its tip reaches 54 units in from the edge.
    const float pw = radius * 0.09f;
    out.triangle(nullptr, vertex(top + glm::vec2(-pw, pw * 0.6f), w->rimColor),
                 vertex(top + glm::vec2(pw, pw * 0.6f), w->rimColor),
                 vertex(top - glm::vec2(0.0f, pw * 2.0f), w->rimColor));
    out.triangle(nullptr, vertex(top + glm::vec2(-pw * 0.7f, pw * 0.4f), w->pointerColor),
                 vertex(top + glm::vec2(pw * 0.7f, pw * 0.4f), w->pointerColor),
                 vertex(top - glm::vec2(0.0f, pw * 1.6f), w->pointerColor));
}

}  // namespace engine
