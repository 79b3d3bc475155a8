#pragma once
// A prize wheel on a UI object: pieces of equal size, each with a label, a colour, an amount and a
// weight. spin() picks the winner at once, by weight, from the wheel's own seeded stream (so the
// same seed gives the same wins), then turns the face for `spinSeconds`, easing out, to stop with
// the winner under the pointer at the top; the end callback then runs once with that piece.
//
// The face and the labels are children made on the first frame (or by build()): a SpinWheelFace
// graphic that fills the object's rect, and one Text per piece that rides round with its piece,
// upright. The wheel turns in unscaled time, so a paused game does not hold it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text;

class SpinWheel : public Behaviour {
  public:
    struct Piece {
        std::string label;
        int amount = 0;
        float weight = 1.0f;  // relative chance; 0 never wins
        glm::vec4 color{1.0f};
    };

    // ---- configuration ----
    std::vector<Piece> pieces;
    float spinSeconds = 4.0f;
    int fullTurns = 5;  // whole turns before the last one
    std::uint64_t seed = 1;
    float labelSize = 34.0f;  // canvas units
    glm::vec4 labelColor{1.0f};
    glm::vec4 rimColor{0.10f, 0.12f, 0.20f, 1.0f};
    glm::vec4 hubColor{0.99f, 0.75f, 0.16f, 1.0f};
    glm::vec4 pointerColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Runs once at the end of each spin with the winning piece.
    void setOnSpinEnd(std::function<void(const Piece&)> callback) { onSpinEnd_ = std::move(callback); }

    // Starts a spin; false (logged) while one is running or when no piece can win.
    bool spin();
    bool isSpinning() const { return spinning_; }
    // The piece of the latest spin (chosen when it started), or -1 before the first.
    int winningIndex() const { return winner_; }
    const Piece* winningPiece() const;
    int winningAmount() const;
    // Degrees the face is turned clockwise, 0..360.
    float angle() const;
    // The piece under the pointer at the face's current angle, or -1 with no pieces.
    int pieceAtPointer() const;
    // Draws a winner from the stream without spinning (the choice spin() makes).
    int drawWinner();

    // Makes the face and labels now rather than on the first frame.
    void build();

    void onStart() override;
    void onFrame() override;

  private:
    void placeLabels();
    double uniform();  // [0, 1)

    std::function<void(const Piece&)> onSpinEnd_;
    bool seeded_ = false;
    std::uint64_t state_ = 0;
    bool spinning_ = false;
    int winner_ = -1;
    double elapsed_ = 0.0;
    double from_ = 0.0, to_ = 0.0, angle_ = 0.0;
    std::vector<Ref<Text>> labels_;
    bool built_ = false;
};

// Draws a SpinWheel's pieces at its angle, with a rim, a hub and the fixed pointer at the top.
class SpinWheelFace : public Graphic {
  public:
    Ref<SpinWheel> wheel;
    void populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) override;
};

}  // namespace engine
