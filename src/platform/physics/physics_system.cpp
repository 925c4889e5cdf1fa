#include "platform/physics/physics_system.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/physics/footprint.h"
#include "platform/physics/ground_grid.h"

namespace rd {

namespace {

// Kinematic bodies and walking characters are Box2D dynamic bodies this heavy:
// dynamic bodies bounce off them, and unlike Box2D's own kinematic bodies they
// still meet fixed scenery, so trigger zones see them everywhere.
constexpr float kHeavyMass = 1e4f;
constexpr float kTeleportEps = 1e-4f;
constexpr float kMinExtent = 0.01f;
// How far below its standing height a falling body may be and still land.
constexpr float kCatchDepth = 0.05f;
// Static fixtures share bodies in groups this big (Box2D walks a body's
// fixture list to remove one).
constexpr int kStaticChunk = 64;

enum class Kind { Dynamic, Kinematic, Character };

struct BodyRec;

struct ColliderRec {
  uint32_t id = 0;
  Collider* col = nullptr;
  BoxCollider* box = nullptr;  // exactly one of these two
  CircleCollider* circle = nullptr;
  Entity* entity = nullptr;
  uint64_t entityId = 0;
  BodyRec* body = nullptr;  // null: fixed scenery
  Entity* parentSeen = nullptr;
  bool active = true;
  bool dead = false;
  bool ownerDirty = false;
  // What is built now.
  b2Fixture* fixture = nullptr;
  b2Body* fixtureBody = nullptr;
  bool inGround = false;
  Footprint built;
  bool builtSensor = false;
  bool builtTrigger = false;
  // Inputs of the last look, to skip fixed scenery that has not changed.
  struct Seen {
    Vec3 pos{0}, scale{0}, center{0}, size{0};
    Quat rot{1, 0, 0, 0};
    float radius = 0;
    bool enabled = false, trigger = false, ground = false, active = false;
    bool operator==(const Seen&) const = default;
  } seen;
  bool seenValid = false;
};

struct BodyRec {
  Entity* entity = nullptr;
  uint64_t entityId = 0;
  Rigidbody* rb = nullptr;
  CharacterMovement* cm = nullptr;
  b2Body* body = nullptr;
  bool active = true;
  bool dead = false;
  bool massDirty = true;
  Kind kind = Kind::Dynamic;
  bool kindKnown = false;
  std::vector<ColliderRec*> colliders;
  // Placement as last written (or read), to notice game code moving it.
  Vec3 lastPos{0};
  Quat lastRot{1, 0, 0, 0};
  Vec3 lastVel{0};
  Quat tilt{1, 0, 0, 0};
  // The vertical.
  float vy = 0;
  float restY = 0;
  bool airborne = false;
  // Walking characters: the body's own velocity (knock-backs) and the walk.
  b2Vec2 push{0, 0};
  b2Vec2 walk{0, 0};
};

struct PairKey {
  uint64_t receiver, other;
  auto operator<=>(const PairKey&) const = default;
};

struct PairState {
  int count = 0;
  bool inside = false;
};

enum class EventKind { Enter, Stay, Exit, Collision };

struct ContactRec {
  bool trigger = false;
  bool counted = false;
  std::vector<PairKey> pairs;
};

uint64_t fixturePairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

bool goingAway(const Entity* e) {
  for (; e; e = e->parent())
    if (e->isRemoved()) return true;
  return false;
}

float sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

struct PhysicsSystem::Impl : public b2ContactListener {
  Engine& engine;
  PhysicsSettings settings;
  UsePulse& pulse;
  b2World world{b2Vec2(0, 0)};

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Component*, ColliderRec*> colliderOf;
  std::unordered_map<const Entity*, std::vector<ColliderRec*>> collidersOn;
  std::unordered_map<const Entity*, BodyRec*> bodyOn;
  std::vector<Component*> incoming;
  std::unordered_set<const Component*> known;
  uint32_t nextId = 1;

  struct Chunk {
    b2Body* body;
    int used;
  };
  std::vector<Chunk> chunks;

  GroundGrid ground;

  std::unordered_map<uint64_t, ContactRec> contacts;
  std::map<PairKey, PairState> triggers, collisions;
  std::vector<std::pair<bool, PairKey>> dirty;  // (trigger?, pair) in order of change
  struct Landing {
    uint64_t body, ground;
  };
  std::vector<Landing> landings;
  bool delivering = false;

  Impl(Engine& e, PhysicsSettings s, UsePulse& p) : engine(e), settings(s), pulse(p) {
    world.SetContactListener(this);
    // Sleeping bodies would miss zones that appear around them.
    world.SetAllowSleeping(false);
  }

  ~Impl() override {
    // Free without events: the engine is going.
    world.SetContactListener(nullptr);
  }

  // ------------------------------------------------------------ tracking

  void track(Component& c) {
    if (!known.insert(&c).second) return;
    incoming.push_back(&c);
  }

  BodyRec* bodyFor(Entity* e) {
    auto it = bodyOn.find(e);
    if (it != bodyOn.end()) return it->second;
    auto b = std::make_unique<BodyRec>();
    b->entity = e;
    b->entityId = e->id();
    b->rb = e->get<Rigidbody>();
    b->cm = e->get<CharacterMovement>();
    b->active = e->activeInHierarchy();
    BodyRec* raw = b.get();
    bodies.push_back(std::move(b));
    bodyOn[e] = raw;
    return raw;
  }

  // The nearest entity up the hierarchy that moves as a body, or null.
  BodyRec* ownerOf(Entity* e) {
    for (Entity* p = e; p; p = p->parent())
      if (p->get<Rigidbody>() || p->get<CharacterMovement>()) return bodyFor(p);
    return nullptr;
  }

  void setOwner(ColliderRec& c, BodyRec* owner) {
    if (c.body == owner) return;
    dropFixture(c);
    if (c.body) std::erase(c.body->colliders, &c);
    c.body = owner;
    if (owner) {
      owner->colliders.push_back(&c);
      owner->massDirty = true;
    }
    c.seenValid = false;
  }

  void reownSubtree(Entity* e) {
    auto it = collidersOn.find(e);
    if (it != collidersOn.end())
      for (ColliderRec* c : it->second) c->ownerDirty = true;
    for (Entity* ch : e->children()) reownSubtree(ch);
  }

  void takeIncoming() {
    std::vector<Component*> batch;
    batch.swap(incoming);
    for (Component* comp : batch) {
      Entity* e = &comp->entity();
      if (auto* col = dynamic_cast<Collider*>(comp)) {
        auto rec = std::make_unique<ColliderRec>();
        rec->id = nextId++;
        rec->col = col;
        rec->box = dynamic_cast<BoxCollider*>(col);
        rec->circle = dynamic_cast<CircleCollider*>(col);
        if (!rec->box && !rec->circle) continue;
        rec->entity = e;
        rec->entityId = e->id();
        rec->parentSeen = e->parent();
        rec->active = e->activeInHierarchy();
        ColliderRec* raw = rec.get();
        colliders.push_back(std::move(rec));
        colliderOf[comp] = raw;
        collidersOn[e].push_back(raw);
        setOwner(*raw, ownerOf(e));
      } else {
        BodyRec* b = bodyFor(e);
        b->rb = e->get<Rigidbody>();
        b->cm = e->get<CharacterMovement>();
        reownSubtree(e);
      }
    }
  }

  // ------------------------------------------------------------ fixtures

  void dropFixture(ColliderRec& c) {
    if (c.fixture) {
      b2Fixture* f = c.fixture;
      b2Body* owner = c.fixtureBody;
      c.fixture = nullptr;
      c.fixtureBody = nullptr;
      owner->DestroyFixture(f);  // ends its contacts, with their events
      if (c.body && c.body->body == owner) c.body->massDirty = true;
      for (auto& ch : chunks)
        if (ch.body == owner) --ch.used;
    }
    if (c.inGround) {
      ground.remove(c.id);
      c.inGround = false;
    }
  }

  b2Body* staticChunk() {
    for (auto& ch : chunks)
      if (ch.used < kStaticChunk) return ch.body;
    b2BodyDef def;
    def.type = b2_staticBody;
    chunks.push_back({world.CreateBody(&def), 0});
    return chunks.back().body;
  }

  // The footprint of a collider in world coordinates.
  static bool worldFootprint(const ColliderRec& rec, Footprint& out) {
    const Collider& col = *rec.col;
    const Entity& e = *rec.entity;
    Vec3 pos = e.transform.position();
    Quat rot = e.transform.rotation();
    Vec3 scale = e.transform.lossyScale();
    if (!finite(pos) || !finite(scale) || !std::isfinite(rot.w)) return false;
    float a = planeAngle(rot);
    float c = std::cos(a), s = std::sin(a);
    Vec3 ctr = col.center;
    if (!finite(ctr)) ctr = Vec3(0);
    float lx = ctr.x * scale.x, lz = ctr.z * scale.z;
    out.cx = pos.x + c * lx - s * lz;
    out.cy = pos.z + s * lx + c * lz;
    out.angle = a;
    if (const BoxCollider* box = rec.box) {
      out.circle = false;
      out.hx = std::max(kMinExtent, std::fabs(sane(box->size.x * scale.x, 0)) / 2);
      out.hy = std::max(kMinExtent, std::fabs(sane(box->size.z * scale.z, 0)) / 2);
    } else if (const CircleCollider* circle = rec.circle) {
      out.circle = true;
      out.angle = 0;
      float k = std::max(std::fabs(scale.x), std::fabs(scale.z));
      out.radius = std::max(kMinExtent, std::fabs(sane(circle->radius * k, 0)));
    } else {
      return false;
    }
    return true;
  }

  // The footprint in the frame of a body placed at (bx, by) turned by ba.
  static Footprint toBodyFrame(const Footprint& w, b2Vec2 bp, float ba) {
    Footprint f = w;
    float c = std::cos(-ba), s = std::sin(-ba);
    float dx = w.cx - bp.x, dy = w.cy - bp.y;
    f.cx = c * dx - s * dy;
    f.cy = s * dx + c * dy;
    if (!f.circle) f.angle = w.angle - ba;
    return f;
  }

  void build(ColliderRec& c, b2Body* target, const Footprint& f, bool sensor) {
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (f.circle) {
      circle.m_p.Set(f.cx, f.cy);
      circle.m_radius = f.radius;
      def.shape = &circle;
    } else {
      box.SetAsBox(f.hx, f.hy, b2Vec2(f.cx, f.cy), f.angle);
      def.shape = &box;
    }
    def.density = 0;  // masses are set from the rigid body
    def.friction = 0;
    def.restitution = 0;
    def.isSensor = sensor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture = target->CreateFixture(&def);
    c.fixtureBody = target;
    c.built = f;
    c.builtSensor = sensor;
    c.builtTrigger = c.col->isTrigger;
    if (c.body) c.body->massDirty = true;
    for (auto& ch : chunks)
      if (ch.body == target) ++ch.used;
  }

  void pollCollider(ColliderRec& c) {
    Collider& col = *c.col;
    if (c.ownerDirty || c.entity->parent() != c.parentSeen) {
      c.ownerDirty = false;
      c.parentSeen = c.entity->parent();
      setOwner(c, ownerOf(c.entity));
    }
    bool want = c.active && col.enabled && (!c.body || c.body->body);
    if (!want) {
      dropFixture(c);
      c.seenValid = false;
      return;
    }
    if (!c.body) {
      // Fixed scenery: nothing to do unless something about it changed.
      ColliderRec::Seen s;
      const Transform& t = c.entity->transform;
      if (c.entity->parent()) {
        s.pos = t.position();
        s.rot = t.rotation();
        s.scale = t.lossyScale();
      } else {
        s.pos = t.localPosition;
        s.rot = t.localRotation;
        s.scale = t.localScale;
      }
      s.center = col.center;
      if (c.box) s.size = c.box->size;
      if (c.circle) s.radius = c.circle->radius;
      s.enabled = col.enabled;
      s.trigger = col.isTrigger;
      s.ground = col.isGround;
      s.active = c.active;
      if (c.seenValid && s == c.seen) return;
      c.seen = s;
      c.seenValid = true;
      Footprint f;
      if (!worldFootprint(c, f)) {
        dropFixture(c);
        return;
      }
      if (col.isGround && !col.isTrigger) {
        if (c.fixture) dropFixture(c);
        ground.add(c.id, &c, f);
        c.inGround = true;
        return;
      }
      if (c.inGround) dropFixture(c);
      if (c.fixture && c.built.near(f) && c.builtSensor == col.isTrigger) {
        c.builtTrigger = col.isTrigger;
        return;
      }
      dropFixture(c);
      build(c, staticChunk(), f, col.isTrigger);
      return;
    }
    // Part of a body: the shape lives in the body's frame.
    BodyRec& b = *c.body;
    Footprint f;
    if (!worldFootprint(c, f)) {
      dropFixture(c);
      return;
    }
    if (c.entity == b.entity) {
      // Straight from the local data, so moving the body never changes it.
      Vec3 scale = c.entity->transform.lossyScale();
      Vec3 ctr = finite(col.center) ? col.center : Vec3(0);
      f.cx = ctr.x * scale.x;
      f.cy = ctr.z * scale.z;
      f.angle = 0;
    } else {
      Vec3 pos = b.entity->transform.position();
      f = toBodyFrame(f, b2Vec2(pos.x, pos.z), planeAngle(b.entity->transform.rotation()));
    }
    // A character blocks only with its own colliders; its children's touch.
    bool sensor = col.isTrigger || (b.kind == Kind::Character && c.entity != b.entity);
    if (c.fixture && c.built.near(f, 1e-3f) && c.builtSensor == sensor && c.builtTrigger == col.isTrigger) return;
    dropFixture(c);
    build(c, b.body, f, sensor);
  }

  // ------------------------------------------------------------ bodies

  Kind kindOf(const BodyRec& b) const {
    if (b.cm && b.cm->enabled) return Kind::Character;
    if (b.rb && !b.rb->isKinematic) return Kind::Dynamic;
    return Kind::Kinematic;
  }

  bool usesGravity(const BodyRec& b) const {
    if (b.kind == Kind::Character && b.cm->useGravity) return true;
    return b.rb && !b.rb->isKinematic && b.rb->useGravity;
  }

  float massOf(const BodyRec& b) const {
    if (b.kind != Kind::Dynamic) return kHeavyMass;
    float m = b.rb ? b.rb->mass : 1;
    return m > 0 && std::isfinite(m) ? m : 1;
  }

  float dragOf(const BodyRec& b) const {
    float d = b.rb ? b.rb->drag : 0;
    return d > 0 && std::isfinite(d) ? d : 0;
  }

  void dropBody(BodyRec& b) {
    if (!b.body) return;
    for (ColliderRec* c : b.colliders)
      if (c->fixture && c->fixtureBody == b.body) {
        c->fixture = nullptr;  // DestroyBody below frees them, ending their contacts
        c->fixtureBody = nullptr;
        c->seenValid = false;
      }
    b2Body* body = b.body;
    b.body = nullptr;
    world.DestroyBody(body);
  }

  void applyMass(BodyRec& b) {
    b.massDirty = false;
    float m = massOf(b);
    // Rotational inertia from the shapes, scaled to the mass.
    float area = 0, inertia = 0;
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
      b2MassData md;
      f->GetShape()->ComputeMass(&md, 1);
      area += md.mass;
      inertia += md.I;
    }
    b2MassData md;
    md.mass = m;
    md.center.SetZero();
    md.I = area > 0 ? inertia * m / area : m * 0.1f;
    b.body->SetMassData(&md);
  }

  void setKind(BodyRec& b, Kind k) {
    bool first = !b.kindKnown;
    Kind before = b.kind;
    b.kind = k;
    b.kindKnown = true;
    b.massDirty = true;
    b.body->SetFixedRotation(k != Kind::Dynamic || !b.rb || b.rb->freezeRotation);
    b.body->SetBullet(b.rb && b.rb->continuous);
    b.body->SetLinearDamping(k == Kind::Dynamic ? dragOf(b) : 0);
    b.body->SetAwake(true);
    if (k == Kind::Kinematic) {
      b.body->SetLinearVelocity(b2Vec2(0, 0));
      b.body->SetAngularVelocity(0);
      b.vy = 0;
      b.push.SetZero();
      if (b.rb) {
        b.rb->velocity = Vec3(0);
        b.lastVel = Vec3(0);
      }
    } else if (!first && before == Kind::Character && k == Kind::Dynamic) {
      b.body->SetLinearVelocity(b.push);
    } else if (!first && k == Kind::Character && before == Kind::Dynamic) {
      b.push = b.body->GetLinearVelocity();
    }
    // The passive colliders of characters change with the kind.
    for (ColliderRec* c : b.colliders) c->seenValid = false;
  }

  void syncBodyIn(BodyRec& b, float frameDt) {
    if (!b.active || (!b.rb && !b.cm)) {
      dropBody(b);
      return;
    }
    Transform& t = b.entity->transform;
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    if (!finite(pos)) return;
    if (!b.body) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(pos.x, pos.z);
      def.angle = planeAngle(rot);
      def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
      b.body = world.CreateBody(&def);
      b.kindKnown = false;
      b.lastPos = pos;
      b.lastRot = rot;
      b.tilt = glm::inverse(yawForPlaneAngle(def.angle)) * rot;
      b.restY = pos.y;
      b.airborne = false;
      Vec3 v = b.rb && finite(b.rb->velocity) ? b.rb->velocity : Vec3(0);
      b.vy = v.y;
      b.body->SetLinearVelocity(b2Vec2(v.x, v.z));
      b.push = b2Vec2(v.x, v.z);
      b.lastVel = v;
      for (ColliderRec* c : b.colliders) c->seenValid = false;
    }
    Kind k = kindOf(b);
    if (!b.kindKnown || k != b.kind) setKind(b, k);
    b.body->SetBullet(b.rb && b.rb->continuous);
    if (b.kind == Kind::Dynamic) b.body->SetLinearDamping(dragOf(b));

    // Game code moved it: take the new placement.
    b2Vec2 bp = b.body->GetPosition();
    bool moved = b.kind == Kind::Kinematic
                     ? std::fabs(bp.x - pos.x) > kTeleportEps || std::fabs(bp.y - pos.z) > kTeleportEps
                     : std::fabs(pos.x - b.lastPos.x) > kTeleportEps || std::fabs(pos.z - b.lastPos.z) > kTeleportEps;
    bool turned = std::fabs(glm::dot(rot, b.lastRot)) < 1 - 1e-7f;
    if (moved || turned) {
      float a = planeAngle(rot);
      b.body->SetTransform(b2Vec2(pos.x, pos.z), a);
      b.body->SetAwake(true);
      if (turned) b.tilt = glm::inverse(yawForPlaneAngle(a)) * rot;
    }
    if (std::fabs(pos.y - b.lastPos.y) > kTeleportEps) {
      b.restY = pos.y;
      b.airborne = false;
    }
    b.lastPos = pos;
    b.lastRot = rot;

    if (b.rb && b.kind != Kind::Kinematic && finite(b.rb->velocity) && b.rb->velocity != b.lastVel) {
      Vec3 v = b.rb->velocity;
      if (b.kind == Kind::Character)
        b.push = b2Vec2(v.x, v.z);
      else
        b.body->SetLinearVelocity(b2Vec2(v.x, v.z));
      b.vy = v.y;
      b.body->SetAwake(true);
    }

    if (b.rb && frameDt > 0) {
      if (b.kind == Kind::Kinematic) {
        b.rb->pendingImpulse = Vec3(0);
        b.rb->pendingForce = Vec3(0);
      } else {
        float m = b.rb->mass > 0 && std::isfinite(b.rb->mass) ? b.rb->mass : 1;
        Vec3 dv = b.rb->pendingImpulse + b.rb->pendingForce / m * frameDt;
        b.rb->pendingImpulse = Vec3(0);
        b.rb->pendingForce = Vec3(0);
        if (finite(dv) && dv != Vec3(0)) {
          if (b.kind == Kind::Character)
            b.push += b2Vec2(dv.x, dv.z);
          else
            b.body->SetLinearVelocity(b.body->GetLinearVelocity() + b2Vec2(dv.x, dv.z));
          b.vy += dv.y;
          b.body->SetAwake(true);
        }
      }
    }

    switch (b.kind) {
      case Kind::Kinematic:
        b.body->SetLinearVelocity(b2Vec2(0, 0));
        b.body->SetAngularVelocity(0);
        break;
      case Kind::Character: {
        Vec2 w = b.cm->wantedVelocity();
        b.walk = b2Vec2(w.x, w.y);
        b2Vec2 v = b.push + b.walk;
        if (v.LengthSquared() > 0) b.body->SetAwake(true);
        b.body->SetLinearVelocity(v);
        b.body->SetAngularVelocity(0);
        break;
      }
      case Kind::Dynamic: break;
    }
  }

  void syncBodyOut(BodyRec& b, float h) {
    if (!b.body) return;
    if (b.kind == Kind::Kinematic) {
      b.vy = 0;
      return;
    }
    b2Vec2 p = b.body->GetPosition();
    b2Vec2 v = b.body->GetLinearVelocity();
    if (b.kind == Kind::Character) {
      float len = b.push.Length();
      if (len > 0) {
        b2Vec2 dir = (1 / len) * b.push;
        float along = std::clamp(b2Dot(v - b.walk, dir), 0.0f, len);
        b.push = along * dir;
        float d = dragOf(b);
        if (d > 0) b.push *= 1 / (1 + h * d);
        if (b.push.LengthSquared() < 1e-10f) b.push.SetZero();
      }
    }
    float y = vertical(b, h, p);
    Transform& t = b.entity->transform;
    Vec3 np(p.x, y, p.y);
    if (np != b.lastPos) t.setPosition(np);
    if (!b.body->IsFixedRotation()) t.setRotation(yawForPlaneAngle(b.body->GetAngle()) * b.tilt);
    b.lastPos = t.position();
    b.lastRot = t.rotation();
    if (b.rb) {
      b2Vec2 pv = b.kind == Kind::Character ? b.push : v;
      b.rb->velocity = Vec3(pv.x, b.vy, pv.y);
      b.lastVel = b.rb->velocity;
    }
  }

  // Heights: bodies with gravity stand at the height they were put at while a
  // ground piece lies under them, and fall where none does.
  float vertical(BodyRec& b, float h, b2Vec2 p) {
    float y0 = b.lastPos.y;
    bool gravity = usesGravity(b);
    if (!gravity && b.vy == 0) return y0;
    if (gravity) b.vy -= settings.gravity * h;
    if (b.kind == Kind::Dynamic) {
      float d = dragOf(b);
      if (d > 0) b.vy *= 1 / (1 + h * d);
    }
    float y = y0 + b.vy * h;
    if (!std::isfinite(y)) {
      b.vy = 0;
      return y0;
    }
    if (!gravity) return y;
    if (b.vy <= 0 && y <= b.restY && y0 >= b.restY - kCatchDepth) {
      if (auto* piece = static_cast<ColliderRec*>(ground.find(p.x, p.y))) {
        if (b.airborne && hasSolidCollider(b)) landings.push_back({b.entityId, piece->entityId});
        b.vy = 0;
        b.airborne = false;
        return b.restY;
      }
    }
    b.airborne = true;
    return y;
  }

  static bool hasSolidCollider(const BodyRec& b) {
    for (ColliderRec* c : b.colliders)
      if (c->fixture && !c->col->isTrigger) return true;
    return false;
  }

  // ------------------------------------------------------------ contacts

  static ColliderRec* recOf(b2Fixture* f) { return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer); }

  // Moved by the solver: a dynamic body or a walking character.
  static bool solved(const ColliderRec& c) { return c.body && c.body->kind != Kind::Kinematic; }

  static void receivers(const ColliderRec& c, uint64_t other, std::vector<PairKey>& out) {
    out.push_back({c.entityId, other});
    if (c.body && c.body->entityId != c.entityId) out.push_back({c.body->entityId, other});
  }

  void BeginContact(b2Contact* contact) override {
    ColliderRec* a = recOf(contact->GetFixtureA());
    ColliderRec* b = recOf(contact->GetFixtureB());
    if (!a || !b) return;
    ContactRec rec;
    rec.trigger = a->col->isTrigger || b->col->isTrigger;
    rec.counted = rec.trigger || solved(*a) || solved(*b);
    if (rec.counted) {
      receivers(*a, b->entityId, rec.pairs);
      receivers(*b, a->entityId, rec.pairs);
      std::sort(rec.pairs.begin(), rec.pairs.end());
      rec.pairs.erase(std::unique(rec.pairs.begin(), rec.pairs.end()), rec.pairs.end());
      auto& ledger = rec.trigger ? triggers : collisions;
      for (const PairKey& k : rec.pairs) {
        ++ledger[k].count;
        dirty.push_back({rec.trigger, k});
      }
    }
    contacts[fixturePairKey(a->id, b->id)] = std::move(rec);
  }

  void EndContact(b2Contact* contact) override {
    ColliderRec* a = recOf(contact->GetFixtureA());
    ColliderRec* b = recOf(contact->GetFixtureB());
    if (!a || !b) return;
    auto it = contacts.find(fixturePairKey(a->id, b->id));
    if (it == contacts.end()) return;
    ContactRec rec = std::move(it->second);
    contacts.erase(it);
    if (!rec.counted) return;
    auto& ledger = rec.trigger ? triggers : collisions;
    for (const PairKey& k : rec.pairs) {
      auto s = ledger.find(k);
      if (s == ledger.end()) continue;
      --s->second.count;
      dirty.push_back({rec.trigger, k});
    }
  }

  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    // Kinematic bodies and scenery do not push each other.
    ColliderRec* a = recOf(contact->GetFixtureA());
    ColliderRec* b = recOf(contact->GetFixtureB());
    if (a && b && !solved(*a) && !solved(*b)) contact->SetEnabled(false);
  }

  // ------------------------------------------------------------ events

  void send(EventKind kind, const PairKey& k) {
    Entity* receiver = engine.byId(k.receiver);
    Entity* other = engine.byId(k.other);
    if (!receiver || !other) return;
    if (!receiver->activeInHierarchy() || goingAway(receiver)) return;
    // Something on its way out no longer starts or keeps a contact.
    if (kind != EventKind::Exit && goingAway(other)) return;
    // Disabled components hear contacts too, so their state is current when enabled.
    for (size_t i = 0; i < receiver->components().size(); ++i) {
      Component* c = receiver->components()[i].get();
      switch (kind) {
        case EventKind::Enter: c->onTriggerEnter(*other); break;
        case EventKind::Stay: c->onTriggerStay(*other); break;
        case EventKind::Exit: c->onTriggerExit(*other); break;
        case EventKind::Collision: c->onCollisionEnter(*other); break;
      }
      if (!receiver->activeInHierarchy()) break;
    }
  }

  void deliverChanges() {
    if (delivering) return;
    delivering = true;
    while (!dirty.empty() || !landings.empty()) {
      std::vector<std::pair<bool, PairKey>> batch;
      batch.swap(dirty);
      for (auto& [trigger, k] : batch) {
        auto& ledger = trigger ? triggers : collisions;
        auto it = ledger.find(k);
        if (it == ledger.end()) continue;
        PairState& s = it->second;
        if (s.count > 0 && !s.inside) {
          s.inside = true;
          send(trigger ? EventKind::Enter : EventKind::Collision, k);
        } else if (s.count <= 0) {
          bool was = s.inside;
          ledger.erase(it);
          if (was && trigger) send(EventKind::Exit, k);
        }
      }
      std::vector<Landing> landed;
      landed.swap(landings);
      for (const Landing& l : landed) {
        send(EventKind::Collision, {l.body, l.ground});
        send(EventKind::Collision, {l.ground, l.body});
      }
    }
    delivering = false;
  }

  void deliverStays() {
    std::vector<PairKey> inside;
    for (auto& [k, s] : triggers)
      if (s.inside && s.count > 0) inside.push_back(k);
    for (const PairKey& k : inside) {
      auto it = triggers.find(k);
      if (it == triggers.end() || !it->second.inside) continue;
      send(EventKind::Stay, k);
    }
  }

  void forget(uint64_t id) {
    auto drop = [id](std::map<PairKey, PairState>& m) {
      for (auto it = m.begin(); it != m.end();)
        it = (it->first.receiver == id || it->first.other == id) ? m.erase(it) : std::next(it);
    };
    drop(triggers);
    drop(collisions);
  }

  // ------------------------------------------------------------ the step

  void syncIn(float frameDt) {
    takeIncoming();
    for (auto& b : bodies)
      if (!b->dead) syncBodyIn(*b, frameDt);
    for (auto& c : colliders)
      if (!c->dead) pollCollider(*c);
    for (auto& b : bodies)
      if (!b->dead && b->body && b->massDirty) applyMass(*b);
  }

  void step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
      syncIn(0);
      deliverChanges();
      deliverStays();
      return;
    }
    float sub = settings.maxSubStep > 0 ? settings.maxSubStep : 1.0f / 60;
    int n = static_cast<int>(std::ceil(dt / sub - 1e-4f));
    n = std::clamp(n, 1, std::max(1, settings.maxSubSteps));
    float h = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      syncIn(i == 0 ? dt : 0);
      world.Step(h, 8, 3);
      for (auto& b : bodies)
        if (!b->dead) syncBodyOut(*b, h);
      deliverChanges();
    }
    deliverStays();
    compact();
  }

  void compact() {
    std::erase_if(colliders, [](const std::unique_ptr<ColliderRec>& c) { return c->dead; });
    std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& b) { return b->dead; });
  }

  // ------------------------------------------------------------ hooks

  void forgetCollider(ColliderRec& c) {
    dropFixture(c);
    if (c.body) std::erase(c.body->colliders, &c);
    c.body = nullptr;
    c.dead = true;
    colliderOf.erase(c.col);
    auto it = collidersOn.find(c.entity);
    if (it != collidersOn.end()) {
      std::erase(it->second, &c);
      if (it->second.empty()) collidersOn.erase(it);
    }
  }

  void forgetBody(BodyRec& b) {
    dropBody(b);
    for (ColliderRec* c : b.colliders) {
      c->body = nullptr;
      c->ownerDirty = true;
    }
    b.colliders.clear();
    b.dead = true;
    bodyOn.erase(b.entity);
  }

  void removed(Entity& e) {
    auto cs = collidersOn.find(&e);
    if (cs != collidersOn.end()) {
      std::vector<ColliderRec*> list = cs->second;
      for (ColliderRec* c : list) forgetCollider(*c);
    }
    auto bs = bodyOn.find(&e);
    if (bs != bodyOn.end()) forgetBody(*bs->second);
    std::erase_if(incoming, [&](Component* c) { return &c->entity() == &e; });
    // The other side hears of it now, while this entity still exists.
    deliverChanges();
    forget(e.id());
  }

  void activation(Entity& e, bool active) {
    auto cs = collidersOn.find(&e);
    if (cs != collidersOn.end())
      for (ColliderRec* c : cs->second) c->active = active;
    auto bs = bodyOn.find(&e);
    if (bs != bodyOn.end()) bs->second->active = active;
  }

  void componentGone(Component& comp) {
    known.erase(&comp);
    std::erase(incoming, &comp);
    auto it = colliderOf.find(&comp);
    if (it != colliderOf.end()) {
      forgetCollider(*it->second);
      return;
    }
    Entity* e = &comp.entity();
    auto bs = bodyOn.find(e);
    if (bs == bodyOn.end()) return;
    BodyRec& b = *bs->second;
    if (&comp == b.rb) b.rb = nullptr;
    if (&comp == b.cm) b.cm = nullptr;
    if (!b.rb && !b.cm) {
      Entity* owner = b.entity;
      forgetBody(b);
      reownSubtree(owner);
    }
  }
};

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem(Engine& engine, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(engine, settings, pulse_)) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::of(Engine& engine) { return engine.system<PhysicsSystem>(); }

void PhysicsSystem::track(Collider& c) { impl_->track(c); }
void PhysicsSystem::track(Rigidbody& rb) { impl_->track(rb); }
void PhysicsSystem::track(CharacterMovement& cm) { impl_->track(cm); }

Entity* PhysicsSystem::groundUnder(float x, float z) const {
  auto* c = static_cast<ColliderRec*>(impl_->ground.find(x, z));
  return c ? c->entity : nullptr;
}

size_t PhysicsSystem::bodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies)
    if (b->body) ++n;
  return n;
}

size_t PhysicsSystem::fixtureCount() const {
  size_t n = 0;
  for (auto& c : impl_->colliders)
    if (c->fixture) ++n;
  return n;
}

size_t PhysicsSystem::groundCount() const { return impl_->ground.size(); }

void PhysicsSystem::physicsStep(float dt) {
  pulse_.beginFrame();
  impl_->step(dt);
}

void PhysicsSystem::entityRemoved(Entity& e) { impl_->removed(e); }
void PhysicsSystem::entityActivation(Entity& e, bool active) { impl_->activation(e, active); }
void PhysicsSystem::componentRemoved(Component& c) { impl_->componentGone(c); }

void installPhysics(Engine& engine) {
  if (PhysicsSystem::of(engine)) return;
  PhysicsSystem* ps = engine.addSystem(std::make_unique<PhysicsSystem>(engine));
  // Components that woke before the system existed.
  for (auto& e : engine.allEntities()) {
    if (!e->activeInHierarchy()) continue;
    for (auto* c : e->getAll<Collider>()) ps->track(*c);
    for (auto* rb : e->getAll<Rigidbody>()) ps->track(*rb);
    for (auto* cm : e->getAll<CharacterMovement>()) ps->track(*cm);
  }
}

UsePulse& usePulse() {
  static UsePulse none;  // without physics no press is ever live
  if (!Engine::exists()) return none;
  PhysicsSystem* ps = PhysicsSystem::of(Engine::current());
  return ps ? ps->usePulse() : none;
}

}  // namespace rd
