#pragma once
// Engine-internal: what the physics system keeps of bodies, colliders and
// contacts. physics_bodies.cpp builds and steps the world; physics_contacts.cpp
// turns Box2D's contacts into the engine's events.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/footprint.h"
#include "platform/physics/ground_grid.h"
#include "platform/physics/physics_system.h"

namespace rd {

class BoxCollider;
class CircleCollider;

namespace physics {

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
// Scenery enters Box2D once a body comes this near (beyond the ground it may
// cover in a step): far from every body it could touch nothing.
constexpr float kWakeMargin = 2;
constexpr float kSceneryCell = 8;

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
  bool queued = false;       // in the list of colliders to look at this step
  uint32_t watchSlot = ~0u;  // its place in the watch of component fields
  // What is built now.
  b2Fixture* fixture = nullptr;
  b2Body* fixtureBody = nullptr;
  bool inGround = false;
  Footprint built;
  bool builtSensor = false;
  bool builtTrigger = false;
  // Scenery waiting, unbuilt, for a body to come near: filed by cell.
  bool dormant = false;
  Footprint waiting;
  int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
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

// The fields of a collider component as last seen, kept apart from the records so
// that watching them each step reads one component and nothing else.
struct ColliderWatch {
  Collider* col = nullptr;
  ColliderRec* rec = nullptr;
  BoxCollider* box = nullptr;  // the component as one or the other, as in the record
  CircleCollider* circle = nullptr;
  Vec3 center{0}, size{0};
  float radius = 0;
  bool enabled = false, trigger = false, ground = false;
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
  uint8_t pairCount = 0;
  PairKey pairs[4];  // (receiver, other) pairs it makes, at most two a side
};

inline uint64_t fixturePairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace physics

struct PhysicsSystem::Impl : public b2ContactListener {
  using ColliderRec = physics::ColliderRec;
  using BodyRec = physics::BodyRec;
  using PairKey = physics::PairKey;
  using PairState = physics::PairState;
  using Kind = physics::Kind;
  using EventKind = physics::EventKind;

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
  std::vector<Component*> incomingBatch;
  std::unordered_set<const Component*> known;
  uint32_t nextId = 1;
  bool anyDead = false;

  // Scenery is looked at only when something about it may have changed: its
  // entity's (or an ancestor's) placement (the engine's change list), its
  // component's fields (the watch), its activation or owner. Colliders of
  // bodies are looked at every step.
  int changeWatcher = -1;  // none: every collider every step
  std::vector<physics::ColliderWatch> watch;
  std::vector<ColliderRec*> toLook;
  std::vector<Entity*> changedEntities;

  struct Chunk {
    b2Body* body;
    int used;
  };
  std::vector<Chunk> chunks;

  GroundGrid ground;
  // Dormant scenery by cell.
  std::unordered_map<int64_t, std::vector<ColliderRec*>> dormant;
  size_t dormantCount = 0;

  // Contacts: Box2D's by fixture pair, the engine's by (receiver, other).
  std::unordered_map<uint64_t, physics::ContactRec> contacts;
  std::map<PairKey, PairState> triggers, collisions;
  std::unordered_map<uint64_t, std::vector<PairKey>> pairsOf;  // by entity id, either side
  std::vector<std::pair<bool, PairKey>> dirty;                 // (trigger?, pair) in order of change
  std::vector<std::pair<bool, PairKey>> dirtyBatch;
  struct Landing {
    uint64_t body, ground;
  };
  std::vector<Landing> landings, landed;
  std::vector<PairKey> inside;
  std::vector<PairKey> forgetting;
  bool delivering = false;

  Impl(Engine& e, PhysicsSettings s, UsePulse& p);
  ~Impl() override;

  // --- tracking (physics_bodies.cpp)
  void track(Component& c);
  BodyRec* bodyFor(Entity* e);
  BodyRec* ownerOf(Entity* e);
  void setOwner(ColliderRec& c, BodyRec* owner);
  void reownSubtree(Entity* e);
  void takeIncoming();
  // Looked at in this step's poll (in creation order, as a poll of all would).
  void look(ColliderRec& c);
  void lookSubtree(Entity* e);
  void unwatch(ColliderRec& c);
  void pollColliders();

  // --- fixtures and scenery
  void dropFixture(ColliderRec& c);
  b2Body* staticChunk();
  static bool worldFootprint(const ColliderRec& rec, Footprint& out);
  static Footprint toBodyFrame(const Footprint& w, b2Vec2 bp, float ba);
  void build(ColliderRec& c, b2Body* target, const Footprint& f, bool sensor);
  void pollCollider(ColliderRec& c);
  void pollScenery(ColliderRec& c);
  void placeScenery(ColliderRec& c, const Footprint& f);
  void sleepScenery(ColliderRec& c, const Footprint& f);
  void wakeScenery(ColliderRec& c);
  void unfileDormant(ColliderRec& c);
  bool nearAnyBody(const Footprint& f) const;
  void wakeAroundBodies(float h);

  // --- bodies
  Kind kindOf(const BodyRec& b) const;
  bool usesGravity(const BodyRec& b) const;
  float massOf(const BodyRec& b) const;
  float dragOf(const BodyRec& b) const;
  void dropBody(BodyRec& b);
  void applyMass(BodyRec& b);
  void setKind(BodyRec& b, Kind k);
  void syncBodyIn(BodyRec& b, float frameDt);
  void syncBodyOut(BodyRec& b, float h);
  float vertical(BodyRec& b, float h, b2Vec2 p);
  static bool hasSolidCollider(const BodyRec& b);

  // --- the step
  void syncIn(float frameDt, float h);
  void step(float dt);
  void compact();

  // --- contacts and events (physics_contacts.cpp)
  static ColliderRec* recOf(b2Fixture* f) { return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer); }
  // Moved by the solver: a dynamic body or a walking character.
  static bool solved(const ColliderRec& c) { return c.body && c.body->kind != Kind::Kinematic; }
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold*) override;
  PairState& ledgerEntry(std::map<PairKey, PairState>& ledger, const PairKey& k);
  void eraseLedgerEntry(std::map<PairKey, PairState>& ledger, std::map<PairKey, PairState>::iterator it);
  void send(EventKind kind, const PairKey& k);
  void deliverChanges();
  void deliverStays();
  void forget(uint64_t id);

  // --- the engine's hooks
  void forgetCollider(ColliderRec& c);
  void forgetBody(BodyRec& b);
  void removed(Entity& e);
  void activation(Entity& e, bool active);
  void componentGone(Component& comp);
};

}  // namespace rd
