/*
 * Runs a Bullet world behind the engine's collider, rigid body and joint components. Components
 * register here and changes merely set dirty marks; flush later resolves them in the order
 * colliders, bodies, joints, because each stage can invalidate the next. A fixed step follows
 * moves made by game code, applies gravity and drag, steps Bullet, writes poses back to the
 * transforms and then delivers contacts. Transform versions tell the world's own writes apart from
 * game code's. Between steps, interpolated poses may be shown for drawing and are taken back
 * before the next simulation work. Queries flush first, so they see pending component changes.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/contact_tracker.h"
#include "engine/physics/detail/natives.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using detail::BodyNative;
using detail::ColliderNative;
using detail::ObjectTag;
using detail::toBt;
using detail::toGlm;

namespace {

// Points closer than this count as touching (Bullet keeps points a little apart, too).
constexpr float kContactOffset = 0.01f;

// The user pointer is set in resolveCollider and addBody. An object without one, such as the probe
// of overlapSphere, gives null, which the callers treat as no collider.
const ObjectTag* tagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// The collider behind a collision object; a body's compound names its part by child index.
Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    // A static or trigger object names its collider directly. A body leaves that field null, so
    // the child index picks the part; partAt answers an index that is negative or too large with
    // the first part, and a body without parts gives null.
    const ObjectTag* t = tagOf(o);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    return t->body ? t->body->partAt(childIndex) : nullptr;
}

// Per collider materials: the mean of both sides.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const Collider* a = colliderOf(w0->getCollisionObject(), index0);
    const Collider* b = colliderOf(w1->getCollisionObject(), index1);
    // Bullet calls this for contacts of objects flagged CF_CUSTOM_MATERIAL_CALLBACK, after it has
    // combined the two objects' own values. Overwriting them here makes each part of a compound
    // count with its own material: frictions 0.2 and 0.8 give 0.5. If a side has no collider,
    // Bullet's values stay.
    if (a && b) {
        cp.m_combinedFriction = (a->friction() + b->friction()) * 0.5f;
        cp.m_combinedRestitution = (a->bounciness() + b->bounciness()) * 0.5f;
    }
    return true;
}

// Compares each axis on its own, with the tolerance included. A NaN makes every comparison false,
// so it reads as a difference and leads to a rebuild rather than to a skipped one.
bool nearlyEqual(const glm::vec3& a, const glm::vec3& b, float eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

bool nearlyIdentity(const glm::quat& q) {
    return std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

// Counts the ancestors: 0 for a root, 2 for a grandchild. addBody sorts the body list by this
// number so that parents come before children.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- broadphase and query filters --------------------------------------------------------------

namespace {

// The layer matrix and the pair rules: colliders of one body never meet; contacts need a moving
// body on one side, trigger overlaps any body on one side; static scenery never meets itself.
struct LayerFilter final : btOverlapFilterCallback {
    // Points at the table in Impl, so edits to the layer matrix are seen at once by new tests.
    // Pairs that Bullet already holds are tested again only when flush refreshes the proxies.
    const std::uint32_t* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* t0 = tagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* t1 = tagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!t0 || !t1) return false;
        // Covers the parts of a body and the triggers that follow it: they carry the same body
        // pointer and would otherwise overlap all the time.
        if (t0->body && t0->body == t1->body) return false;
        // One direction is enough because setLayerCollision writes both halves of the matrix. The
        // layers serve as array index and shift count, so they have to lie in 0..31.
        if (!((matrix[t0->layer] >> t1->layer) & 1u)) return false;
        // A kinematic body against a static wall shows the difference: as a solid it makes no
        // pair, since neither side is dynamic, but its trigger does, since one side has a body.
        if (t0->trigger || t1->trigger) return t0->body || t1->body;
        return (t0->body && t0->body->dynamic) || (t1->body && t1->body->dynamic);
    }
};

// Decides what a query may report. It is asked twice: acceptsObject screens whole collision
// objects in the broadphase, then accepts judges the exact collider that was hit.
struct QueryFilter {
    LayerMask mask;
    bool triggers;
    bool accepts(const Collider& c) const {
        if (c.isTrigger() && !triggers) return false;
        // The layer is read from the object itself, not from the tag, so a layer changed since the
        // last step already counts. A layer outside 0..31 has no bit and is refused even with
        // kAllLayers.
        return (mask & layerBit(c.object().layer())) != 0;
    }
    bool acceptsObject(const btCollisionObject* o) const {
        const ObjectTag* t = tagOf(o);
        if (!t) return false;
        if (t->collider) return accepts(*t->collider);
        if (!t->body) return false;
        // One acceptable part is enough to let the body through, because its parts can sit on
        // objects with different layers. The result callbacks then drop hits on the parts that do
        // not match.
        for (Collider* c : t->body->parts)
            if (accepts(*c)) return true;
        return false;
    }
};

int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    // For a compound, Bullet reports the child's index in m_triangleIndex. A plain convex shape
    // comes without shape info; the -1 then makes partAt fall back to the first part.
    return info ? info->m_triangleIndex : -1;
}

// Keeps the nearest accepted hit. Bullet offers hits closer than the current closest fraction, and
// the base class shortens that fraction with each hit taken, so the last collider stored belongs
// to the final hit point and normal.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    Collider* hit = nullptr;
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        // Handing back the unchanged fraction leaves the ray at its length. A refused part
        // therefore does not hide an accepted collider behind it.
        if (!c || !filter.accepts(*c)) return m_closestHitFraction;
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Gathers hits in whatever order Bullet finds them, possibly several for one collider. raycastAll
// sorts them and keeps the nearest for each collider.
struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    QueryFilter filter;
    std::vector<Hit> hits;
    explicit AllRays(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !filter.accepts(*c)) return m_closestHitFraction;
        // Depending on the shape, Bullet gives the normal in world space or in the object's frame.
        // The second kind is turned by the object's rotation, so that the stored normals share one
        // space.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The base class's hasHit looks at this pointer, which an overridden addSingleResult has
        // to set itself.
        m_collisionObject = r.m_collisionObject;
        hits.push_back({c, float(r.m_hitFraction), n});
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// The counterpart of ClosestRay for a moving convex shape: same filter, same rule of shortening on
// accepted hits alone, but with Bullet's convex result type.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    Collider* hit = nullptr;
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !filter.accepts(*c)) return m_closestHitFraction;
        hit = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms (4.4 MB) made
// up front; a ride through the city keeps under a hundred. Past the pools Bullet allocates as
// it goes.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// ---- the world ---------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // The declaration order matters. The dispatcher takes the configuration's address and the
    // world takes the addresses of all four objects above it; as members are destroyed in reverse,
    // the world goes before the things it points to.
    btDefaultCollisionConfiguration configuration{collisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    std::uint32_t matrix[32];

    std::vector<Collider*> colliders;  // active colliders, in order of arrival
    std::vector<RigidBody*> bodies;    // active bodies, parents before children
    std::vector<Joint*> joints;
    // Lets flush return at once when nothing was marked. Code that sets a dirty or ownerDirty mark
    // has to set this too, or the mark waits until something else does.
    bool pending = false;  // some collider or body needs resolving
    // Set when the layer matrix is edited. It is separate from pending because the remedy is
    // different: the broadphase pairs need testing again, but no shape or body has to be rebuilt.
    bool filterChanged = false;
    // Colliders and bodies draw from the same counter, so an id is not shared between the two
    // kinds. Zero is left as the value of a native that has not been registered.
    std::uint32_t nextId = 1;
    long step = 0;
    Engine* engine = nullptr;
    // hooks() runs while Impl is still being constructed. That works because its lambdas capture
    // nothing and reach their data through the components they are given.
    detail::ContactTracker contacts{hooks()};

    Impl() {
        // All bits set means that every layer meets every other until setLayerCollision clears a
        // pair.
        std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
        filter.matrix = matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0));  // gravity is ours: applied with drag each step
        // With this off, Bullet refreshes the boxes of active objects alone. Code that moves a
        // sleeping or static object must therefore call updateSingleAabb itself, as the sync
        // functions below do.
        world.setForceUpdateAllAabbs(false);   // static scenery keeps its boxes until it moves
        // Sorted pairs together with the fixed solver seed below keep the order of work repeatable
        // from run to run.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.getSolverInfo().m_numIterations = 10;
        solver.setRandSeed(0);
        // This callback is a global of Bullet, shared by all worlds in the process. Each world
        // installs the same stateless function, so a second world changes nothing for the first.
        gContactAddedCallback = combineMaterials;
    }

    detail::ContactTracker::Hooks hooks() {
        detail::ContactTracker::Hooks h;
        // Velocity of a point on a rigid body: linear part plus spin crossed with the arm from the
        // centre of mass. A spin of (0, 0, 2) and an arm of (1, 0, 0) add (0, 2, 0). The values
        // were saved in prepareBodies, before the solver changed them. A collider without a body
        // counts as standing still.
        h.velocity = [](const Collider& c, const glm::vec3& p) -> glm::vec3 {
            RigidBody* b = c.attachedRigidBody();
            if (!b || !b->native_) return glm::vec3(0.0f);
            const BodyNative& n = *b->native_;
            return n.preLinear + glm::cross(n.preAngular, p - n.preCom);
        };
        // The collider's own object comes first, then the object of its body. When both are the
        // same object the second pass is skipped, so a behaviour is not listed twice.
        h.receivers = [](Collider& c, std::vector<Behaviour*>& out) {
            SceneObject& own = c.object();
            if (c.native_) collectReceivers(own, c.native_->receivers, out);
            RigidBody* b = c.attachedRigidBody();
            if (b && b->native_ && &b->object() != &own)
                collectReceivers(b->object(), b->native_->receivers, out);
        };
        h.wake = [](Collider& other) {
            // Bodies resting on a collider that leaves must not stay asleep in the air.
            if (RigidBody* b = other.attachedRigidBody()) b->wakeUp();
        };
        return h;
    }

    static void collectReceivers(SceneObject& o, detail::ReceiverCache& cache, std::vector<Behaviour*>& out) {
        // Objects being torn down (with the other side, at a scene switch) hear nothing more.
        if (o.pendingDestroy() || !o.activeInHierarchy()) return;
        const auto& comps = o.components();
        const Component* last = comps.empty() ? nullptr : comps.back().get();
        // The count starts at the largest size_t, which forces a first read. Comparing the address
        // of the last component is not enough, since a new component can be allocated where the
        // old one stood; the expired life token catches that case.
        if (cache.count != comps.size() || cache.last != last || (last && cache.lastLife.expired())) {
            cache.list.clear();
            for (auto& comp : comps)
                if (auto* b = dynamic_cast<Behaviour*>(comp.get())) cache.list.emplace_back(b);
            cache.count = comps.size();
            cache.last = last;
            cache.lastLife = last ? std::weak_ptr<char>(last->lifeToken()) : std::weak_ptr<char>();
        }
        // The list holds weak-style references that can turn null when a behaviour dies, so each
        // one is checked before its raw pointer is handed out.
        for (auto& r : cache.list)
            if (Behaviour* b = r.get()) out.push_back(b);
    }

    // ---- resolving colliders and bodies ----

    RigidBody* ownerOf(Collider& c, PhysicsWorld* self) const {
        // Climbs from the collider's object to the root, so the nearest body wins. A body that is
        // not registered with this world is passed over, and the collider joins one further up or,
        // with none, becomes static scenery.
        for (SceneObject* o = &c.object(); o; o = o->parent())
            for (auto& comp : o->components())
                if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->native_ && b->world_ == self)
                    return b;
        return nullptr;
    }

    void removeObject(ColliderNative& n) {
        // Can be called repeatedly, as the flag guards the removal. The btCollisionObject itself
        // is kept, and resolveCollider uses it again when the collider returns to the world.
        if (n.object && n.objectInWorld) world.removeCollisionObject(n.object.get());
        n.objectInWorld = false;
    }

    // Takes a body out of the world and off its shape until it is rebuilt: a part is leaving.
    void unplug(BodyNative& b) {
        // Joints go first because their constraints hold pointers to the Bullet body that is about
        // to leave the world.
        dropJoints(b);
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        // The body's shape may be a part's own shape, and the compound stores bare pointers to the
        // parts' shapes. Switching to the empty shape and clearing the compound leaves no pointer
        // to a shape that is soon freed. The dirty mark brings the body back in the next rebuild.
        b.body->setCollisionShape(&b.empty);
        if (b.compound)
            while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
        b.dirty = true;
        pending = true;
    }

    void detachFromOwner(Collider& c) {
        ColliderNative& n = *c.native_;
        if (!n.owner) return;
        BodyNative& b = *n.owner;
        // A part is built into its body's shape, so the body must be unplugged and rebuilt. A
        // trigger has its own collision object; taking it off the list is enough here, and the
        // callers remove that object from the world.
        if (n.isPart) {
            b.parts.erase(std::remove(b.parts.begin(), b.parts.end(), &c), b.parts.end());
            unplug(b);
        } else {
            b.triggers.erase(std::remove(b.triggers.begin(), b.triggers.end(), &c), b.triggers.end());
        }
        n.owner = nullptr;
        n.isPart = false;
        n.tag.body = nullptr;
    }

    // Replacing n.shape frees the old shape, so nothing in the world may still use it.
    // resolveCollider sees to that by detaching the collider and removing its object first.
    void buildShape(Collider& c, bool forDynamic) {
        ColliderNative& n = *c.native_;
        // Mirroring is dropped: a scale of (-2, 1, 1) builds the same shape as (2, 1, 1).
        glm::vec3 scale = glm::abs(c.transform().lossyScale());
        // Reuses the shape unless it was marked, the scale changed or the use changed. The last
        // matters for a mesh, which becomes a convex hull on a moving body but keeps its triangles
        // elsewhere.
        if (!n.shapeDirty && n.shape.shape && n.shapeForDynamic == forDynamic &&
            nearlyEqual(scale, n.shapeScale, 1e-6f))
            return;
        n.shape = c.makeShape(scale, forDynamic);
        n.shapeScale = scale;
        n.shapeForDynamic = forDynamic;
        n.shapeDirty = false;
        n.volume = n.shape.shape ? c.volume(scale) : 0.0f;
    }

    btTransform colliderWorld(Collider& c) const {
        const Transform& t = c.transform();
        // The centre offset goes through the full transform, scale included. The shape has its
        // scale built in, so the Bullet transform carries just position and rotation.
        return toBt(t.transformPoint(c.center()), t.rotation());
    }

    void resolveCollider(Collider& c, PhysicsWorld* self) {
        ColliderNative& n = *c.native_;
        RigidBody* owner = ownerOf(c, self);
        BodyNative* ownerNative = owner ? owner->native_.get() : nullptr;
        // A trigger never becomes part of the body's shape, even below a body. It gets an object
        // of its own that follows the body, because the no-response flag applies to a whole
        // collision object.
        const bool part = ownerNative && !c.isTrigger();
        const bool forDynamic = part && !owner->isKinematic();

        // The order is needed: leaving the old body and the world releases the pointers to the old
        // shape before buildShape may free it.
        detachFromOwner(c);
        removeObject(n);
        buildShape(c, forDynamic);
        n.ownerDirty = false;
        n.version = c.transform().version();
        // A collider without a shape stays out of the world. Its dirty marks are already cleared,
        // so it is not tried again until something changes it.
        if (!n.shape.shape) return;  // the collider said why

        n.tag.collider = part ? nullptr : &c;
        n.tag.trigger = c.isTrigger();
        n.tag.layer = c.object().layer();
        n.owner = ownerNative;
        n.isPart = part;
        if (part) {
            ownerNative->parts.push_back(&c);
            // Unplugging marks the body dirty and pending. flush handles bodies after colliders,
            // so the new part is built in during the same flush, and several new parts cost one
            // rebuild.
            unplug(*ownerNative);
            return;
        }
        n.tag.body = ownerNative;
        if (!n.object) n.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *n.object;
        o.setCollisionShape(n.shape.shape);
        o.setUserPointer(&n.tag);
        // Without the material flag Bullet would not call combineMaterials for this object. An
        // object that follows a body is kinematic, so it may move; the no-response flag lets
        // overlaps be reported without pushing.
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        flags |= ownerNative ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setFriction(c.friction());
        o.setRestitution(c.bounciness());
        o.setWorldTransform(colliderWorld(c));
        // Static scenery sleeps (no work until something moves near it); a trigger that follows a
        // body stays awake so it notices static colliders too.
        o.forceActivationState(ownerNative ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        // The group and mask arguments decide nothing here, because the overlap callback installed
        // in the constructor replaces Bullet's own group test.
        world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        n.objectInWorld = true;
        if (ownerNative) ownerNative->triggers.push_back(&c);
    }

    // Mass properties, shape and flags of a body from its parts; (re)adds it to the world.
    void rebuildBody(RigidBody& rb) {
        // The body has to be out of the world while its shape, mass and flags change, since Bullet
        // sorts bodies into its lists by those flags when they are added. Its joints are dropped
        // first, marked dirty, and rebuilt at the end of flush.
        BodyNative& n = *rb.native_;
        btRigidBody& body = *n.body;
        dropJoints(n);
        if (n.inWorld) world.removeRigidBody(&body);
        n.inWorld = false;
        if (n.compound)
            while (n.compound->getNumChildShapes() > 0) n.compound->removeChildShapeByIndex(0);

        const Transform& bt = rb.transform();
        // While the transform shows the interpolated pose, the physics pose is the last step's.
        const bool shown = n.showingInterpolated && bt.version() == n.interpolatedVersion;
        const glm::vec3 bodyPos = shown ? n.current.position : bt.position();
        const glm::quat bodyRot = shown ? n.current.rotation : bt.rotation();
        const glm::quat inv = glm::inverse(bodyRot);

        struct PartInfo {
            glm::vec3 pos;
            glm::quat rot;
            float volume;
        };
        std::vector<PartInfo> info;
        info.reserve(n.parts.size());
        float totalVolume = 0.0f;
        for (Collider* c : n.parts) {
            ColliderNative& cn = *c->native_;
            const Transform& ct = c->transform();
            // The part's centre and rotation seen from the body. For an unturned body at (1, 0,
            // 0), a part centred at (1, 2, 0) gets (0, 2, 0). The pose is kept in localInBody,
            // where syncBody compares against it to notice a part that has shifted.
            PartInfo p{inv * (ct.transformPoint(c->center()) - bodyPos), glm::normalize(inv * ct.rotation()),
                       cn.volume};
            cn.localInBody = toBt(p.pos, p.rot);
            cn.version = ct.version();
            totalVolume += std::max(0.0f, p.volume);
            info.push_back(p);
        }
        const float mass = rb.mass_;
        glm::vec3 com(0.0f);
        if (!info.empty()) {
            for (size_t i = 0; i < info.size(); ++i) {
                // Parts weigh in by volume, as if all had one density: volumes 1 and 3 at x = 0
                // and x = 4 put the centre at x = 3. If no part reports a volume, they share
                // equally, which avoids dividing by zero.
                float w = totalVolume > 0.0f ? std::max(0.0f, info[i].volume) / totalVolume
                                             : 1.0f / float(info.size());
                com += info[i].pos * w;
            }
        }
        // A centre set by hand replaces the computed one before the inertia is worked out, so the
        // inertia below refers to the chosen point.
        if (rb.comSet_) com = rb.comLocal_;
        n.com = com;

        // Inertia: each part's own inertia turned into the body frame, moved to the centre of mass.
        glm::mat3 inertia(0.0f);
        for (size_t i = 0; i < info.size(); ++i) {
            float w =
                totalVolume > 0.0f ? std::max(0.0f, info[i].volume) / totalVolume : 1.0f / float(info.size());
            float m = mass * w;
            btCollisionShape* shape = n.parts[i]->native_->shape.shape;
            btVector3 local(0, 0, 0);
            // Bullet does not give a triangle mesh a usable inertia, so its bounding box stands
            // in. With mass 12 and edges 1, 2 and 3 the result is (4 + 9, 1 + 9, 1 + 4), or (13,
            // 10, 5).
            if (shape->isConcave()) {
                btVector3 lo, hi;
                shape->getAabb(btTransform::getIdentity(), lo, hi);
                btVector3 e = hi - lo;
                local = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                                  e.x() * e.x() + e.y() * e.y()) *
                        (m / 12.0f);
            } else {
                shape->calculateLocalInertia(m, local);
            }
            glm::mat3 r = glm::mat3_cast(info[i].rot);
            // R * I * transpose(R) expresses the part's diagonal inertia along the axes of the
            // body.
            glm::mat3 own = r *
                            glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0),
                                      glm::vec3(0, 0, local.z())) *
                            glm::transpose(r);
            glm::vec3 d = info[i].pos - com;
            // The parallel axis rule: a part away from the centre of mass adds m * (|d|² - d dᵀ).
            // With d = (2, 0, 0) and m = 3 that is (0, 12, 12) on the diagonal, nothing about the
            // axis the part lies on.
            glm::mat3 shift = glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d);
            inertia += own + shift * m;
        }
        // Bullet takes just a diagonal, so the off-diagonal terms are dropped and the body's own
        // axes serve as principal axes. A body without parts uses its mass as the inertia on each
        // axis.
        glm::vec3 diag =
            info.empty() ? glm::vec3(mass) : glm::vec3(inertia[0][0], inertia[1][1], inertia[2][2]);
        // Bullet reads a zero inertia as infinite and would stop the body turning about that axis,
        // so the computed values get a small floor. Values set by hand come after it and are taken
        // as given.
        diag = glm::max(diag, glm::vec3(1e-6f));
        if (rb.inertiaSet_) diag = rb.inertia_;
        n.inertia = diag;

        // One part at the centre of mass is used as it is (Bullet sweeps only convex shapes for
        // continuous detection); anything else goes into the compound.
        btCollisionShape* shape = &n.empty;
        // Bullet puts a body's origin at its centre of mass, so the part's shape fits without an
        // offset only if it is centred there and not turned.
        if (info.size() == 1 && nearlyEqual(info[0].pos, com, 1e-6f) && nearlyIdentity(info[0].rot)) {
            shape = n.parts[0]->native_->shape.shape;
        } else if (!info.empty()) {
            if (!n.compound) n.compound = std::make_unique<btCompoundShape>(true, int(info.size()));
            // Children are placed relative to the centre of mass, again because that is the body's
            // origin in Bullet. They are added in the order of n.parts, which is what lets partAt
            // turn a child index back into a collider.
            for (size_t i = 0; i < info.size(); ++i)
                n.compound->addChildShape(toBt(info[i].pos - com, info[i].rot),
                                          n.parts[i]->native_->shape.shape);
            shape = n.compound.get();
        }
        body.setCollisionShape(shape);

        const bool kinematic = rb.isKinematic_;
        n.dynamic = !kinematic;
        n.tag.body = &n;
        n.tag.collider = nullptr;
        n.tag.trigger = false;
        n.tag.layer = rb.object().layer();
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Mass first: a zero mass marks the body static, which a kinematic body must not be.
        if (kinematic)
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        else
            body.setMassProps(mass, toBt(diag));
        // setMassProps sets or clears the static flag according to the mass. Writing the complete
        // flags afterwards replaces that result.
        body.setCollisionFlags(flags);
        // Gravity and drag are applied in prepareBodies. The flag keeps addRigidBody from giving
        // the body the world's gravity, and zero damping keeps Bullet from slowing it a second
        // time.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
        body.setDamping(0.0f, 0.0f);
        body.setLinearFactor(toBt(rb.linearFactor()));
        detail::setAngularFactor(body, rb.angularFactor());
        body.setSleepingThresholds(rb.sleepLinear_, rb.sleepAngular_);
        // Bullet has one friction and restitution for the whole body, taken here from the first
        // part. At a contact between two known colliders combineMaterials replaces them with
        // per-part values.
        if (!n.parts.empty()) {
            body.setFriction(n.parts[0]->friction());
            body.setRestitution(n.parts[0]->bounciness());
        }
        // Reads the body's collision shape, so it has to run after setCollisionShape.
        applyCcd(rb);

        const btTransform t = n.comTransform(bodyPos, bodyRot);
        body.setCenterOfMassTransform(t);
        n.target = t;
        // Only a kinematic body reads its pose from the motion state (the target). A moving body's
        // pose is read back after the step, so Bullet need not interpolate one for it every step.
        // Set after the pose: taking the motion state on reads the target, which is that pose now.
        btMotionState* const motion = kinematic ? static_cast<btMotionState*>(&n) : nullptr;
        if (body.getMotionState() != motion) body.setMotionState(motion);
        n.version = bt.version();
        // The world-space inertia depends on the rotation, so it is computed after both the mass
        // and the pose have been set.
        body.updateInertiaTensor();
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // A kinematic body must not fall asleep, or later target moves would go unnoticed. A
        // dynamic one starts awake with its sleep timer at zero, so that it settles under its new
        // shape.
        body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
        n.inWorld = true;
        n.dirty = false;
    }

    void applyCcd(RigidBody& rb) {
        btRigidBody& body = *rb.native_->body;
        // Zero thresholds switch Bullet's continuous detection off. That also covers a body
        // without parts, whose empty shape offers no size to sweep.
        if (rb.collisionDetection_ != CollisionDetection::Continuous || !body.getCollisionShape() ||
            rb.native_->parts.empty()) {
            body.setCcdMotionThreshold(0.0f);
            body.setCcdSweptSphereRadius(0.0f);
            return;
        }
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half of the thinnest side. A box of 0.2 by 1 by 2 gives r = 0.1, so sweeping begins at
        // 0.1 of travel per step with a sphere of radius 0.05. The floor keeps a flat shape from
        // giving zero, which would turn the feature off.
        float r = std::max(1e-3f, std::min(half.x(), std::min(half.y(), half.z())));
        // Sweep when a step moves the body more than its thinnest half; the swept sphere stays
        // inside the shape so the body stops at the surface, not before it.
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(r * 0.5f);
    }

    void flush(PhysicsWorld* self) {
        // Refreshing a proxy makes Bullet drop its pairs and find them again through LayerFilter.
        // Edits to the matrix since the last flush are thus covered by a single pass.
        if (filterChanged) {
            filterChanged = false;
            for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
                world.refreshBroadphaseProxy(world.getCollisionObjectArray()[i]);
        }
        if (!pending) return;
        // Cleared before the work, not after. The stages set it again through unplug and
        // dropJoints, and a mark made on the way must survive; at worst the next flush walks the
        // lists and finds nothing to do.
        pending = false;
        for (Collider* c : colliders)
            if (c->native_->ownerDirty || c->native_->shapeDirty) resolveCollider(*c, self);
        // Bodies follow colliders, as a resolved collider may have just joined or left one. Joints
        // come last, since rebuilding a body drops its joints and a constraint needs bodies that
        // are in the world.
        for (RigidBody* b : bodies)
            if (b->native_->dirty) rebuildBody(*b);
        for (Joint* j : joints)
            if (j->native_->dirty) buildJoint(*j);
    }

    // ---- joints ----

    void dropConstraint(detail::JointNative& jn) {
        // The captured joint frames are left alone, so a joint that is dropped and built again
        // keeps its rest pose. Removal from the world has to come before the constraint is freed.
        if (jn.constraint && jn.inWorld) world.removeConstraint(jn.constraint.get());
        jn.constraint.reset();
        jn.inWorld = false;
        jn.a = jn.b = nullptr;
    }

    // Constraints hold their bodies: take them out before a body leaves the world.
    void dropJoints(BodyNative& n) {
        for (Joint* j : joints) {
            detail::JointNative& jn = *j->native_;
            // A joint is affected whichever side the body is on. The dirty mark makes flush try it
            // again once the body is back.
            if (jn.a != &n && jn.b != &n) continue;
            dropConstraint(jn);
            jn.dirty = true;
            pending = true;
        }
    }

    // Registered is not enough: while a body is unplugged it is out of Bullet's world, and a
    // constraint must not be tied to it then.
    static RigidBody* activeBody(RigidBody* b) {
        return b && b->native_ && b->native_->inWorld ? b : nullptr;
    }

    void buildJoint(Joint& j) {
        detail::JointNative& jn = *j.native_;
        dropConstraint(jn);
        RigidBody* ra = activeBody(j.object().getComponent<RigidBody>());
        if (!ra) {
            log::warnOnce(jn.warnings, "no body", "Joint: no rigid body on '{}'", j.object().name());
            return;  // stays dirty: a body added later connects it
        }
        RigidBody* rb = j.connectedBody();
        // A null connected body has two meanings. If none was ever named, the joint ties to the
        // world; if one was named but is missing, the joint waits instead of pinning the body to a
        // fixed point. It stays dirty in the meantime.
        if (j.hasConnected_ && !activeBody(rb)) return;  // the other body is away or gone
        BodyNative& na = *ra->native_;
        BodyNative* nb = rb ? rb->native_.get() : nullptr;
        // Frames are captured once and reused on later builds. Taking them anew whenever a body is
        // rebuilt would turn a limb's current bend into its rest pose. jointChanged clears the
        // mark when type, anchor, axis or connected body change.
        if (!jn.framesKnown) {
            // The joint frame in the world: at the anchor, its reference axis along `axis`
            // (a hinge turns about the frame's Z, a cone twists about its X).
            const Transform& ta = j.transform();
            const glm::vec3 axisWorld = glm::normalize(ta.rotation() * j.axis());
            const glm::vec3 ref = j.type() == Joint::Type::Hinge ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
            const btTransform w = toBt(ta.transformPoint(j.anchor()), math::fromToRotation(ref, axisWorld));
            // The same world frame seen from each object: with an unturned body at (0, 1, 0) and
            // the anchor at (0, 2, 0), the frame sits at (0, 1, 0) in the body. Without a second
            // body the world frame itself is used.
            jn.frameInA = toBt(ra->position(), ra->rotation()).inverse() * w;
            jn.frameInB = nb ? toBt(rb->position(), rb->rotation()).inverse() * w : w;
            jn.framesKnown = true;
        }
        // Bullet's bodies sit at their centres of mass.
        const btTransform fa = btTransform(btQuaternion::getIdentity(), toBt(-na.com)) * jn.frameInA;
        // Moves the frame from the object's origin to the centre of mass, as for the first body.
        // The fixed side has no such offset. Doing this at each build keeps the joint in place
        // when the centre of mass has changed.
        const btTransform fb =
            nb ? btTransform(btQuaternion::getIdentity(), toBt(-nb->com)) * jn.frameInB : jn.frameInB;
        btRigidBody& A = *na.body;
        btRigidBody& B = nb ? *nb->body : btTypedConstraint::getFixedBody();
        switch (j.type()) {
            case Joint::Type::Fixed:
                jn.constraint = std::make_unique<btFixedConstraint>(A, B, fa, fb);
                break;
            case Joint::Type::Hinge:
                jn.constraint = std::make_unique<btHingeConstraint>(A, B, fa, fb);
                break;
            case Joint::Type::Ball: {
                auto c = std::make_unique<btConeTwistConstraint>(A, B, fa, fb);
                // The limits are stored in degrees and Bullet wants radians. Using one swing value
                // for both directions makes the cone round.
                const float swing = glm::radians(j.swingLimit_), twist = glm::radians(j.twistLimit_);
                c->setLimit(swing, swing, twist);
                jn.constraint = std::move(c);
                break;
            }
        }
        // Bullet's second argument disables collisions between the linked bodies, the opposite of
        // the setting, hence the negation.
        world.addConstraint(jn.constraint.get(), !j.enableCollision_);
        jn.inWorld = true;
        jn.a = &na;
        jn.b = nb;
        jn.dirty = false;
        // A sleeping body would not react to its new constraint until something else woke it.
        A.activate(true);
        if (nb) B.activate(true);
    }

    // ---- following game code's moves ----

    void syncBody(RigidBody& rb) {
        BodyNative& n = *rb.native_;
        const Transform& t = rb.transform();
        const bool shown = n.showingInterpolated && t.version() == n.interpolatedVersion;
        // A changed version normally means that game code moved the object. The exception is the
        // interpolated pose, which this world wrote itself for drawing and which must not be fed
        // back into the simulation.
        const bool moved = t.version() != n.version && !shown;
        // Parts on other objects may have moved or scaled relative to the body.
        for (Collider* c : n.parts) {
            ColliderNative& cn = *c->native_;
            const Transform& ct = c->transform();
            if (ct.version() == cn.version) continue;
            cn.version = ct.version();
            glm::vec3 scale = glm::abs(ct.lossyScale());
            // A new scale needs a new shape, which is too much for this loop. The mark leaves it
            // to the second flush in syncTransforms, which resolves the collider and then rebuilds
            // the body.
            if (!nearlyEqual(scale, cn.shapeScale, 1e-6f)) {
                cn.ownerDirty = true;
                pending = true;
                continue;
            }
            // A collider on the body's own object travels with it, so its version also changes
            // with every move of the body and says nothing about a shift between the two.
            if (&c->object() == &rb.object()) continue;
            const glm::quat inv = glm::inverse(t.rotation());
            glm::vec3 pos = inv * (ct.transformPoint(c->center()) - t.position());
            glm::quat rot = inv * ct.rotation();
            // Compared with the pose from the last rebuild, not with the last version, so that
            // parts merely carried along by the body cost no rebuild. The absolute dot product
            // treats q and -q as the same rotation.
            if (!nearlyEqual(pos, toGlm(cn.localInBody.getOrigin()), 1e-5f) ||
                glm::abs(glm::dot(rot, toGlm(cn.localInBody.getRotation()))) < 1.0f - 1e-6f) {
                n.dirty = true;
                pending = true;
            }
        }
        if (!moved) return;
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        // A kinematic body gets a new target, and Bullet works out its velocity from the move
        // during the step, so it pushes what it meets. A dynamic body is simply placed at the new
        // pose.
        if (rb.isKinematic_) {
            n.target = n.comTransform(p, q);
        } else {
            teleportNative(n, p, q);
        }
        n.version = t.version();
    }

    // Jumps to a pose and leaves the body's velocities as they are. Setting both previous and
    // current poses to the new one stops interpolation from drawing a slide across the gap.
    // Callers record the transform version themselves.
    void teleportNative(BodyNative& n, const glm::vec3& p, const glm::quat& q) {
        btTransform t = n.comTransform(p, q);
        n.body->setCenterOfMassTransform(t);
        n.target = t;
        n.previous = n.current = {p, q};
        if (n.inWorld) {
            n.body->activate(true);
            // Bullet would refresh the box of an active body at the next step, but a query made
            // before then needs it now.
            world.updateSingleAabb(n.body.get());
        }
    }

    void syncCollider(Collider& c) {
        ColliderNative& n = *c.native_;
        // Parts have no object of their own in the world; syncBody looks after them.
        if (n.isPart || !n.objectInWorld) return;
        const Transform& t = c.transform();
        // A layer change does not alter the transform version, so it is compared directly, ahead
        // of the early return below. The refreshed proxy gets its pairs tested under the new
        // layer.
        if (n.tag.layer != c.object().layer()) {
            n.tag.layer = c.object().layer();
            world.refreshBroadphaseProxy(n.object.get());
        }
        if (t.version() == n.version) return;
        n.version = t.version();
        // A moved object just needs a new transform, but a rescaled one needs a new shape. That is
        // left to the second flush, which also places it.
        if (!nearlyEqual(glm::abs(t.lossyScale()), n.shapeScale, 1e-6f)) {
            n.ownerDirty = true;
            pending = true;
            return;
        }
        n.object->setWorldTransform(colliderWorld(c));
        world.updateSingleAabb(n.object.get());
    }

    // ---- per step ----

    void prepareBodies(float dt, const glm::vec3& gravity) {
        for (RigidBody* rb : bodies) {
            BodyNative& n = *rb->native_;
            btRigidBody& body = *n.body;
            if (!n.inWorld) continue;
            if (n.tag.layer != rb->object().layer()) {
                n.tag.layer = rb->object().layer();
                world.refreshBroadphaseProxy(&body);
            }
            if (rb->isKinematic_) {
                // The target holds the centre of mass, so it is converted to the object's pose
                // first. A pending position or rotation then replaces its own half: with only a
                // rotation requested, the object's position stays put while the centre of mass
                // swings around it.
                glm::vec3 p = toGlm(n.target.getOrigin()) - toGlm(n.target.getRotation()) * n.com;
                glm::quat q = toGlm(n.target.getRotation());
                if (n.hasMovePosition) p = n.movePosition;
                if (n.hasMoveRotation) q = n.moveRotation;
                n.target = n.comTransform(p, q);
                n.preLinear = toGlm(body.getLinearVelocity());
                n.preAngular = toGlm(body.getAngularVelocity());
                n.preCom = toGlm(body.getCenterOfMassPosition());
                continue;
            }
            // A sleeping body gets no gravity, which would otherwise build up speed in something
            // at rest. Its saved velocities are zeroed so that a contact does not report leftovers
            // from an earlier step.
            if (!body.isActive()) {
                n.preLinear = n.preAngular = glm::vec3(0.0f);
                n.preCom = toGlm(body.getCenterOfMassPosition());
                continue;
            }
            const glm::vec3 lf = rb->linearFactor();
            const glm::vec3 af = rb->angularFactor();
            glm::vec3 v = toGlm(body.getLinearVelocity());
            glm::vec3 w = toGlm(body.getAngularVelocity());
            glm::vec3 a = n.pendingAcceleration;
            if (rb->useGravity_) a += gravity;
            const glm::vec3 alpha = n.pendingAngularAcceleration;
            // Acceleration is added first, then locks and drag apply. From rest with a = -10, dt =
            // 0.02 and drag 0.5 this gives -0.2 / 1.01, about -0.198. Dividing, rather than
            // multiplying by 1 - drag * dt, cannot reverse the motion however large the drag is.
            v = (v + a * dt) * lf / (1.0f + rb->drag_ * dt);
            w = (w + alpha * dt) * af / (1.0f + rb->angularDrag_ * dt);
            float speed = glm::length(w);
            // Scales the spin down to the limit and keeps its axis: at speed 10 with a limit of 7
            // it is multiplied by 0.7.
            if (speed > rb->maxAngularVelocity_ && speed > 0.0f) w *= rb->maxAngularVelocity_ / speed;
            body.clearForces();
            // Collected accelerations act for one step and must be cleared, or a single push would
            // go on for ever.
            n.pendingAcceleration = n.pendingAngularAcceleration = glm::vec3(0.0f);
            body.setLinearVelocity(toBt(v));
            body.setAngularVelocity(toBt(w));
            // Saved after gravity and drag but before Bullet solves contacts, so the velocity hook
            // sees the speed at impact rather than the speed after the bounce.
            n.preLinear = v;
            n.preAngular = w;
            n.preCom = toGlm(body.getCenterOfMassPosition());
        }
    }

    void writeBack() {
        for (RigidBody* rb : bodies) {
            BodyNative& n = *rb->native_;
            if (!n.inWorld) continue;
            // Done before the sleep test below, so a body that has fallen asleep ends up with
            // equal poses and is drawn at rest.
            n.previous = n.current;
            if (rb->isKinematic_) {
                n.current = {toGlm(n.target.getOrigin()) - toGlm(n.target.getRotation()) * n.com,
                             toGlm(n.target.getRotation())};
                // The transform is written only for a requested move. Otherwise the target came
                // from the transform in the first place, and writing it back would just raise the
                // version.
                if (n.hasMovePosition || n.hasMoveRotation)
                    rb->transform().setPositionAndRotation(n.current.position, n.current.rotation);
                n.hasMovePosition = n.hasMoveRotation = false;
                continue;
            }
            // A sleeping body has not moved, and leaving its transform alone spares its children
            // and colliders needless updates.
            if (!n.body->isActive()) continue;
            n.current = n.objectPose();
            rb->transform().setPositionAndRotation(n.current.position, n.current.rotation);
        }
        // Versions only after every write: a parent's write moves its children.
        for (RigidBody* rb : bodies) {
            BodyNative& n = *rb->native_;
            if (!n.inWorld) continue;
            // Records the world's own writes, so that syncBody does not take them for moves by
            // game code.
            n.version = rb->transform().version();
            for (Collider* c : n.triggers) {
                ColliderNative& cn = *c->native_;
                // Brings a following trigger to the body's new pose right after the step, so that
                // queries before the next step find it there. The recorded version keeps
                // syncCollider from doing the work again.
                if (c->transform().version() == cn.version || !cn.objectInWorld) continue;
                cn.version = c->transform().version();
                cn.object->setWorldTransform(colliderWorld(*c));
                world.updateSingleAabb(cn.object.get());
            }
            // Parts on other objects keep their old version on purpose: syncBody then compares
            // their pose with the stored one and notices if they shifted.
            for (Collider* c : n.parts)
                if (&c->object() == &rb->object()) c->native_->version = c->transform().version();
        }
    }

    void collectContacts() {
        const long s = step;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // The points of one manifold nearly always belong to one collider pair.
            Collider *last0 = nullptr, *last1 = nullptr;
            detail::ContactTracker::Pair* pairPtr = nullptr;
            bool swapped = false, trigger = false;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                // Bullet keeps contact points for a while across a small gap. A distance of 0.015
                // is skipped here, while 0.005 and any negative distance, meaning overlap, count
                // as touching.
                if (pt.getDistance() > kContactOffset) continue;
                Collider* c0 = colliderOf(o0, pt.m_index0);
                Collider* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                // Looks the pair up again only when the colliders change. Both pointers start
                // null, so the first point that counts always sets pairPtr before it is used
                // below.
                if (c0 != last0 || c1 != last1) {
                    last0 = c0;
                    last1 = c1;
                    trigger = c0->isTrigger() || c1->isTrigger();
                    pairPtr =
                        &contacts.touch(*c0, c0->native_->id, *c1, c1->native_->id, trigger, s, swapped);
                }
                auto& pair = *pairPtr;
                // For a trigger the fact of touching is all that is recorded; nothing pushes, so
                // no points are kept.
                if (trigger) continue;
                glm::vec3 normal = toGlm(pt.m_normalWorldOnB);  // from body1 towards body0
                // The tracker may hold the pair in the other order than Bullet does. Flipping the
                // normal then keeps it pointing the same way relative to the stored pair.
                if (swapped) normal = -normal;
                glm::vec3 at = (toGlm(pt.m_positionWorldOnA) + toGlm(pt.m_positionWorldOnB)) * 0.5f;
                pair.points.push_back({at, normal, float(pt.getDistance())});
            }
        }
    }
};

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive a removed world: take their Bullet side away while the world still
    // exists: joints, then bodies (their shapes point at their colliders' shapes), then colliders.
    for (Joint* j : impl_->joints) {
        // Resetting the native side and the world pointer matters as much as leaving Bullet: the
        // component's own destructor runs later, finds no world and does not call back into freed
        // memory.
        impl_->dropConstraint(*j->native_);
        j->native_.reset();
        j->world_ = nullptr;
    }
    for (RigidBody* b : impl_->bodies)
        if (b->native_->inWorld) impl_->world.removeRigidBody(b->native_->body.get());
    for (Collider* c : impl_->colliders) impl_->removeObject(*c->native_);
    for (RigidBody* b : impl_->bodies) {
        b->native_.reset();
        b->world_ = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        c->native_.reset();
        c->world_ = nullptr;
    }
}

// The world is made on first use, so a game without physics components does not create one.
PhysicsWorld& PhysicsWorld::get(Engine& engine) {
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    return engine.addSystem<PhysicsWorld>();
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    for (RigidBody* b : impl_->bodies) b->wakeUp();  // resting bodies must feel the change
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warn("PhysicsWorld: layer pair ({}, {}) is outside 0..31", a, b);
        return;
    }
    // Writes one half of the symmetric matrix and is called for both: the pair (3, 5) touches bit
    // 5 of row 3 and bit 3 of row 5. LayerFilter and layersCollide rely on the halves agreeing.
    auto set = [&](int x, int y) {
        if (collide)
            impl_->matrix[x] |= 1u << y;
        else
            impl_->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    impl_->filterChanged = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

void PhysicsWorld::setSolverIterations(int n) {
    // With no iterations the solver would not resolve contacts at all, so smaller values are
    // raised to 1.
    impl_->world.getSolverInfo().m_numIterations = std::max(1, n);
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::touchingPairCount() const {
    return impl_->contacts.size();
}

// The first flush puts new or changed components into the world, so the loops have natives to work
// on. The loops can find new scales or shifted parts and mark them; the second flush rebuilds
// those before the step runs.
void PhysicsWorld::syncTransforms() {
    impl_->flush(this);
    for (RigidBody* b : impl_->bodies)
        if (b->native_->inWorld) impl_->syncBody(*b);
    for (Collider* c : impl_->colliders) impl_->syncCollider(*c);
    impl_->flush(this);
}

// ---- frame hooks -------------------------------------------------------------------------------

void PhysicsWorld::beginFrame(Engine&) {
    restoreSimulatedPoses();
}

void PhysicsWorld::restoreSimulatedPoses() {
    // Interpolated poses were for the previous frame's drawing: back to the physics pose.
    for (RigidBody* b : impl_->bodies) {
        BodyNative& n = *b->native_;
        if (!n.showingInterpolated) continue;
        // Cleared before the version test, because the drawn pose is over in either case: it is
        // replaced by the physics pose or has already been overwritten by game code.
        n.showingInterpolated = false;
        if (b->transform().version() != n.interpolatedVersion) continue;  // game code moved it: keep that
        b->transform().setPositionAndRotation(n.current.position, n.current.rotation);
        // Without this the restoring write would look like a move by game code, and the next sync
        // would teleport the body.
        n.version = b->transform().version();
    }
}

void PhysicsWorld::fixedStep(Engine& engine, float dt) {
    Impl& m = *impl_;
    m.engine = &engine;
    // A frame can hold several steps, and a step can come while interpolated poses are shown.
    // Restoring here makes the step start from the simulated poses either way; when nothing is
    // shown it does nothing.
    restoreSimulatedPoses();
    ++m.step;
    syncTransforms();
    m.prepareBodies(dt, gravity_);
    // With zero substeps Bullet advances exactly once by dt and keeps no time of its own, so the
    // caller stays in charge of the fixed step.
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.collectContacts();
    // Delivered last, when the transforms hold the new poses and none of the loops over bodies or
    // colliders is still running.
    m.contacts.deliverStep(m.step);
}

void PhysicsWorld::afterFrame(Engine&, float) {
    showInterpolatedPoses();
}

void PhysicsWorld::showInterpolatedPoses() {
    for (RigidBody* b : impl_->bodies) {
        BodyNative& n = *b->native_;
        if (b->interpolation_ != Interpolation::Interpolate || !n.inWorld) continue;
        Transform& t = b->transform();
        if (t.version() != n.version) continue;  // moved by game code since the step
        RigidBody::Pose p = b->interpolatedPose();
        t.setPositionAndRotation(p.position, p.rotation);
        n.showingInterpolated = true;
        // Remembering the version of this write is what lets syncBody, rebuildBody and
        // restoreSimulatedPoses recognise the shown pose and not take it for a real move.
        n.interpolatedVersion = t.version();
    }
}

// ---- queries -----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                TriggerInteraction triggers) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // The length test also guards the division below.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    // Picks up components that were added or changed. Transforms moved since the last step are not
    // followed here; that is the work of syncTransforms.
    impl_->flush(this);
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    ClosestRay cb(from, to, {mask, triggers == TriggerInteraction::Collide});
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    if (glm::dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;  // back face of a mesh
    // Bullet reports the hit as a fraction of the ray: 0.25 on a ray of length 40 is a distance of
    // 10. The direction was normalized, so the caller's vector length does not matter.
    hit.distance = float(cb.m_closestHitFraction) * dist;
    hit.collider = cb.hit;
    hit.rigidBody = cb.hit->attachedRigidBody();
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask,
                                                 TriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return out;
    impl_->flush(this);
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    AllRays cb({mask, triggers == TriggerInteraction::Collide});
    impl_->world.rayTest(from, to, cb);
    // Bullet reports hits in no useful order. The stable sort keeps hits at equal distance in the
    // order they were found.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        // A mesh can be hit once for each surface the ray crosses. As the list is sorted, the
        // first entry for a collider is its nearest, and later ones are dropped.
        if (std::any_of(out.begin(), out.end(),
                        [&](const RaycastHit& r) { return r.collider == h.collider; }))
            continue;
        RaycastHit hit;
        hit.distance = h.fraction * dist;
        hit.point = origin + dir * hit.distance;
        hit.normal = glm::normalize(toGlm(h.normal));
        if (glm::dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;
        hit.collider = h.collider;
        hit.rigidBody = h.collider->attachedRigidBody();
        out.push_back(hit);
    }
    return out;
}

namespace {

// Collects the colliders a probe object overlaps, each once, however many contact points Bullet
// reports for it.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    Overlaps(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points across a small gap; a positive distance means that the shapes
        // do not touch yet.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe on either side, so the other object and its matching child
        // index have to be picked together.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        Collider* c = firstIsProbe ? colliderOf(w1->getCollisionObject(), index1)
                                   : colliderOf(w0->getCollisionObject(), index0);
        if (c && filter.accepts(*c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

// Shared by the sphere and capsule casts. The shape is centred on origin and keeps its rotation
// all the way, and the reported distance is how far that centre travels before the shape touches
// something, not the distance to the hit point.
std::optional<RaycastHit> PhysicsWorld::sweep(btConvexShape& shape, const glm::vec3& origin,
                                              const glm::quat& rotation, const glm::vec3& direction,
                                              float maxDistance, LayerMask mask,
                                              TriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    impl_->flush(this);
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 dir = direction / len;
    const btTransform from = toBt(origin, rotation);
    const btTransform to = toBt(origin + dir * dist, rotation);
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), {mask, triggers == TriggerInteraction::Collide});
    impl_->world.convexSweepTest(&shape, from, to, cb);
    if (!cb.hasHit() || !cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    if (glm::dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;
    hit.distance = float(cb.m_closestHitFraction) * dist;
    hit.collider = cb.hit;
    hit.rigidBody = cb.hit->attachedRigidBody();
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask mask, TriggerInteraction triggers) {
    if (!(radius > 0.0f)) return std::nullopt;
    btSphereShape sphere(radius);
    // The sphere can live on the stack because the sweep finishes before this returns. Its
    // rotation makes no difference, so the identity is passed.
    return sweep(sphere, origin, glm::quat(1, 0, 0, 0), direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::capsuleCast(const glm::vec3& point1, const glm::vec3& point2,
                                                    float radius, const glm::vec3& direction,
                                                    float maxDistance, LayerMask mask,
                                                    TriggerInteraction triggers) {
    if (!(radius > 0.0f)) return std::nullopt;
    const glm::vec3 axis = point2 - point1;
    const float between = glm::length(axis);
    // Coinciding ends have no direction to align with, and dividing by their distance would fail;
    // such a capsule is a sphere anyway.
    if (between < 1e-6f) return sphereCast(point1, radius, direction, maxDistance, mask, triggers);
    // The second argument is the length between the end centres, without the caps. Points (0, 0,
    // 0) and (0, 2, 0) with radius 0.5 give a capsule 3 long in all, centred at (0, 1, 0).
    btCapsuleShape capsule(radius, between);  // along its local Y
    const glm::quat q = math::fromToRotation(glm::vec3(0, 1, 0), axis / between);
    return sweep(capsule, (point1 + point2) * 0.5f, q, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   TriggerInteraction triggers) {
    if (!(radius > 0.0f)) return {};
    impl_->flush(this);
    btSphereShape sphere(radius);
    // The probe is never added to the world and has no tag, so it cannot show up in other queries
    // or form contact pairs.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    Overlaps cb({mask, triggers == TriggerInteraction::Collide}, &probe);
    impl_->world.contactTest(&probe, cb);
    return std::move(cb.found);
}

// ---- registration (called by the components) ----------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl& m = *impl_;
    c.world_ = this;
    // Only registers the collider. A fresh native starts with its shape and owner marked dirty, so
    // the next flush builds the shape and finds the body, by which time the component's other
    // settings may have been made.
    c.native_ = std::make_unique<ColliderNative>();
    c.native_->id = m.nextId++;
    c.native_->slot = m.colliders.size();
    m.colliders.push_back(&c);
    m.pending = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& m = *impl_;
    if (!c.native_) return;
    ColliderNative& n = *c.native_;
    // Comes first, while the collider is still whole, because ending its contacts can reach game
    // code. That code may remove this same collider, hence the second look at native_ below.
    m.contacts.removeCollider(n.id);
    if (!c.native_) return;  // a receiver removed it meanwhile
    m.detachFromOwner(c);
    m.removeObject(*c.native_);
    // Swap with the last: a city's worth of colliders leaves at a scene switch.
    const size_t slot = c.native_->slot;
    // The last collider fills the gap: removing slot 1 from A, B, C leaves A, C with C's slot set
    // to 1. Without updating that slot, C's own removal would go wrong. For the last collider
    // itself the swap is harmless.
    if (slot < m.colliders.size() && m.colliders[slot] == &c) {
        m.colliders[slot] = m.colliders.back();
        m.colliders[slot]->native_->slot = slot;
        m.colliders.pop_back();
    }
    c.native_.reset();
    c.world_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.native_) return;
    // Just a mark, so several property changes between two flushes cost one rebuild.
    c.native_->shapeDirty = true;
    impl_->pending = true;
}

void PhysicsWorld::addBody(RigidBody& b) {
    Impl& m = *impl_;
    b.world_ = this;
    auto n = std::make_unique<BodyNative>();
    n->id = m.nextId++;
    n->component = &b;
    n->depth = depthOf(b.transform());
    const glm::vec3 p = b.transform().position();
    const glm::quat q = b.transform().rotation();
    // Must be set before the btRigidBody is made, since its constructor reads the starting pose
    // through the motion state. The centre of mass is still zero here, so the object's pose can be
    // used directly.
    n->target = toBt(p, q);
    n->previous = n->current = {p, q};
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, n.get(), &n->empty, btVector3(1, 1, 1));
    n->body = std::make_unique<btRigidBody>(info);
    n->body->setUserPointer(&n->tag);
    n->tag.body = n.get();
    // The component keeps velocities while it has no native side, so values saved by removeBody,
    // or set before activation, carry over.
    n->body->setLinearVelocity(toBt(b.velocity_));
    n->body->setAngularVelocity(toBt(b.angularVelocity_));
    b.native_ = std::move(n);
    // Keeps the list ordered by depth, with bodies of equal depth in order of arrival. writeBack
    // relies on this: were a child written first, its parent's later write would move it again.
    auto pos = std::upper_bound(m.bodies.begin(), m.bodies.end(), &b, [](RigidBody* x, RigidBody* y) {
        return x->native_->depth < y->native_->depth;
    });
    m.bodies.insert(pos, &b);
    // Joints still waiting for a body get another try, as this may be the one they need.
    for (Joint* j : m.joints)
        if (!j->native_->constraint) j->native_->dirty = true;
    // Colliders below it (down to the next body) join it.
    for (Collider* c : b.object().getComponentsInChildren<Collider>(true))
        if (c->native_) c->native_->ownerDirty = true;
    m.pending = true;
}

void PhysicsWorld::removeBody(RigidBody& b) {
    Impl& m = *impl_;
    if (!b.native_) return;
    BodyNative& n = *b.native_;
    // Order matters here: constraints go before the body they point to, and the body leaves the
    // world before its native is freed.
    m.dropJoints(n);
    // Saved to the component so that addBody can give them back if it is activated again.
    b.velocity_ = toGlm(n.body->getLinearVelocity());
    b.angularVelocity_ = toGlm(n.body->getAngularVelocity());
    if (n.inWorld) m.world.removeRigidBody(n.body.get());
    n.inWorld = false;
    // Its colliders become static scenery (or join a body further up) at the next flush.
    for (Collider* c : n.parts) {
        c->native_->owner = nullptr;
        c->native_->isPart = false;
        c->native_->ownerDirty = true;
    }
    for (Collider* c : n.triggers) {
        // A follower's tag points at this body, so its object leaves the world now. The next flush
        // adds it again with a new owner or as a static trigger.
        m.removeObject(*c->native_);
        c->native_->owner = nullptr;
        c->native_->tag.body = nullptr;
        c->native_->ownerDirty = true;
    }
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), &b), m.bodies.end());
    b.native_.reset();
    b.world_ = nullptr;
    m.pending = true;
}

void PhysicsWorld::bodyChanged(RigidBody& b) {
    if (!b.native_) return;
    b.native_->dirty = true;
    impl_->pending = true;
}

void PhysicsWorld::addJoint(Joint& j) {
    j.world_ = this;
    j.native_ = std::make_unique<detail::JointNative>();
    impl_->joints.push_back(&j);
    // The constraint is built at the next flush, so a joint may be added before the bodies it
    // connects.
    impl_->pending = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (!j.native_) return;
    // The constraint has to leave the Bullet world before resetting the native side frees it.
    impl_->dropConstraint(*j.native_);
    impl_->joints.erase(std::remove(impl_->joints.begin(), impl_->joints.end(), &j), impl_->joints.end());
    j.native_.reset();
    j.world_ = nullptr;
}

void PhysicsWorld::jointChanged(Joint& j, bool reframe) {
    if (!j.native_) return;
    // New limits or collision settings keep the captured frames and thus the rest pose. With
    // reframe set, the next build takes the objects' poses at that moment as the new rest pose.
    if (reframe) j.native_->framesKnown = false;
    j.native_->dirty = true;
    impl_->pending = true;
}

void PhysicsWorld::teleport(RigidBody& b, const glm::vec3& p, const glm::quat& q) {
    if (!b.native_) return;
    impl_->teleportNative(*b.native_, p, q);
    // Marks the transform's present version as already handled, so the next sync does not treat it
    // as another move.
    b.native_->version = b.transform().version();
}

}  // namespace engine
