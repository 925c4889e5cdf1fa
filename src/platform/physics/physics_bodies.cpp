// Bodies and colliders: taking them in, building their Box2D shapes, syncing
// placements in and out, heights, and the step itself.
#include <algorithm>
#include <cmath>

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/physics/physics_world.h"

namespace rd {

using namespace physics;

namespace {

// A NaN or infinite size would poison Box2D's broad phase, so worldFootprint swaps it for a
// fallback before a shape is made.
float sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The clamp keeps the cast to int in range for far-off or infinite coordinates. floor rather than
// truncation puts a point half a cell below zero in cell -1, not in cell 0 with its positive
// neighbours.
int sceneryCell(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f) / kSceneryCell)); }

// x fills the high half and y the low half. Going through uint32_t stops a negative y from
// spreading its sign bits over x: (1, -1) gives 0x1FFFFFFFF.
int64_t sceneryKey(int x, int y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }

}  // namespace

PhysicsSystem::Impl::Impl(Engine& e, PhysicsSettings s, UsePulse& p) : engine(e), settings(s), pulse(p) {
  world.SetContactListener(this);
  // Sleeping bodies would miss zones that appear around them.
  world.SetAllowSleeping(false);
  // A negative watcher means that no change list is to be had; pollColliders then polls every live
  // collider at each sync instead.
  changeWatcher = engine.watchChanges();
}

PhysicsSystem::Impl::~Impl() {
  // Free without events: the engine is going.
  world.SetContactListener(nullptr);
}

// ---------------------------------------------------------------- tracking

void PhysicsSystem::Impl::track(Component& c) {
  // A component queued twice would get two records, so the set lets it in once. The record itself
  // is made by takeIncoming at the next sync; until then componentGone can still take it out of
  // the queue.
  if (!known.insert(&c).second) return;
  incoming.push_back(&c);
}

// Finds the entity's body record or makes one. The Box2D body comes later, in syncBodyIn, so a
// record can exist with a null body. rb and cm are cached here, which is why takeIncoming reads
// them again when such a component arrives afterwards.
PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::bodyFor(Entity* e) {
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
PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::ownerOf(Entity* e) {
  for (Entity* p = e; p; p = p->parent())
    if (p->get<Rigidbody>() || p->get<CharacterMovement>()) return bodyFor(p);
  return nullptr;
}

// The fixture has to go while c.body still names the old owner, since dropFixture marks that
// body's mass as stale through it. A null owner turns the collider into fixed scenery. Clearing
// seenValid makes the next poll place it afresh even if nothing about its own data changed.
void PhysicsSystem::Impl::setOwner(ColliderRec& c, BodyRec* owner) {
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

// Marks the colliders below the entity for a new owner search; the search itself waits for
// pollCollider, so several changes in one frame cost one walk up the hierarchy.
void PhysicsSystem::Impl::reownSubtree(Entity* e) {
  auto it = collidersOn.find(e);
  if (it != collidersOn.end())
    for (ColliderRec* c : it->second) {
      c->ownerDirty = true;
      look(*c);
    }
  for (Entity* ch : e->children()) reownSubtree(ch);
}

// The queued flag keeps a collider from being listed twice, however many causes ask for it.
// pollColliders clears the flag just before polling.
void PhysicsSystem::Impl::look(ColliderRec& c) {
  if (c.queued || c.dead) return;
  c.queued = true;
  toLook.push_back(&c);
}

// Children are included because their world placement follows the parent's, though their local
// data stays the same.
void PhysicsSystem::Impl::lookSubtree(Entity* e) {
  auto it = collidersOn.find(e);
  if (it != collidersOn.end())
    for (ColliderRec* c : it->second) look(*c);
  for (Entity* ch : e->children()) lookSubtree(ch);
}

// Removal in constant time: the last watch entry moves into the freed slot and its record learns
// the new index. This also holds when c is itself the last entry, because its slot is reset to
// ~0u, meaning unwatched, after the move.
void PhysicsSystem::Impl::unwatch(ColliderRec& c) {
  if (c.watchSlot == ~0u) return;
  physics::ColliderWatch& last = watch.back();
  last.rec->watchSlot = c.watchSlot;
  watch[c.watchSlot] = last;
  watch.pop_back();
  c.watchSlot = ~0u;
}

void PhysicsSystem::Impl::takeIncoming() {
  if (incoming.empty()) return;
  // Swapping leaves an empty queue for new arrivals and lets the two vectors keep their storage
  // from frame to frame.
  incomingBatch.swap(incoming);
  for (Component* comp : incomingBatch) {
    Entity* e = &comp->entity();
    if (auto* col = dynamic_cast<Collider*>(comp)) {
      auto rec = std::make_unique<ColliderRec>();
      rec->id = nextId++;
      rec->col = col;
      rec->box = dynamic_cast<BoxCollider*>(col);
      rec->circle = dynamic_cast<CircleCollider*>(col);
      // A collider of neither shape gets no record, so the polls need not cater for it.
      if (!rec->box && !rec->circle) continue;
      rec->entity = e;
      rec->entityId = e->id();
      rec->parentSeen = e->parent();
      rec->active = e->activeInHierarchy();
      ColliderRec* raw = rec.get();
      // The watch entry holds a copy of the fields that game code can write directly;
      // pollColliders compares against it to notice such writes without visiting the record.
      raw->watchSlot = static_cast<uint32_t>(watch.size());
      physics::ColliderWatch& w = watch.emplace_back();
      w.col = col;
      w.rec = raw;
      w.box = raw->box;
      w.circle = raw->circle;
      w.center = col->center;
      if (raw->box) w.size = raw->box->size;
      if (raw->circle) w.radius = raw->circle->radius;
      w.enabled = col->enabled;
      w.trigger = col->isTrigger;
      w.ground = col->isGround;
      look(*raw);
      colliders.push_back(std::move(rec));
      colliderOf[comp] = raw;
      collidersOn[e].push_back(raw);
      setOwner(*raw, ownerOf(e));
    } else {
      BodyRec* b = bodyFor(e);
      // The record may have been made earlier by a collider or by the other component, so both
      // pointers are refreshed. Colliders below may have had another owner, or none, until this
      // component came.
      b->rb = e->get<Rigidbody>();
      b->cm = e->get<CharacterMovement>();
      reownSubtree(e);
    }
  }
  incomingBatch.clear();
}

// ---------------------------------------------------------------- fixtures

void PhysicsSystem::Impl::dropFixture(ColliderRec& c) {
  if (c.fixture) {
    b2Fixture* f = c.fixture;
    b2Body* owner = c.fixtureBody;
    // Cleared before the call because DestroyFixture runs EndContact at once, and the record
    // should no longer point at a fixture that is being freed.
    c.fixture = nullptr;
    c.fixtureBody = nullptr;
    owner->DestroyFixture(f);  // ends its contacts, with their events
    // Box2D recomputes the body's mass from densities when a fixture goes, and these are zero, so
    // applyMass has to set it again.
    if (c.body && c.body->body == owner) c.body->massDirty = true;
    for (auto& ch : chunks)
      if (ch.body == owner) --ch.used;
  }
  if (c.inGround) {
    ground.remove(c.id);
    c.inGround = false;
  }
  if (c.dormant) unfileDormant(c);
}

// Scenery is spread over several static bodies of at most kStaticChunk fixtures, since Box2D
// searches a body's fixture list to destroy one. The bodies sit at the origin unturned, so a world
// footprint serves unchanged as the local shape. build and dropFixture keep the used counts.
b2Body* PhysicsSystem::Impl::staticChunk() {
  for (auto& ch : chunks)
    if (ch.used < kStaticChunk) return ch.body;
  b2BodyDef def;
  def.type = b2_staticBody;
  chunks.push_back({world.CreateBody(&def), 0});
  return chunks.back().body;
}

// The footprint of a collider in world coordinates.
bool PhysicsSystem::Impl::worldFootprint(const ColliderRec& rec, Footprint& out) {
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
  // The centre is scaled first and turned second. With the entity at x 10, z 5, scale 2, a centre
  // of (1, 0, 0) and a plane angle of 90 degrees, lx is 2 and the footprint lands at (10, 7).
  float lx = ctr.x * scale.x, lz = ctr.z * scale.z;
  out.cx = pos.x + c * lx - s * lz;
  out.cy = pos.z + s * lx + c * lz;
  out.angle = a;
  if (const BoxCollider* box = rec.box) {
    out.circle = false;
    // Sizes are full widths and Box2D wants half extents. fabs copes with mirrored scales, and the
    // floor of kMinExtent keeps a zero or broken size from giving a degenerate polygon.
    out.hx = std::max(kMinExtent, std::fabs(sane(box->size.x * scale.x, 0)) / 2);
    out.hy = std::max(kMinExtent, std::fabs(sane(box->size.z * scale.z, 0)) / 2);
  } else if (const CircleCollider* circle = rec.circle) {
    out.circle = true;
    // A circle looks the same at any angle, so a fixed zero keeps turning from counting as a
    // change of shape.
    out.angle = 0;
    // A circle cannot be stretched, so the larger of the two plane scales decides: radius 1 under
    // scales 2 and 3 becomes 3.
    float k = std::max(std::fabs(scale.x), std::fabs(scale.z));
    out.radius = std::max(kMinExtent, std::fabs(sane(circle->radius * k, 0)));
  } else {
    return false;
  }
  return true;
}

// The footprint in the frame of a body placed at (bx, by) turned by ba.
Footprint PhysicsSystem::Impl::toBodyFrame(const Footprint& w, b2Vec2 bp, float ba) {
  Footprint f = w;
  // Undoes the body's placement: subtract its position, then turn by the opposite of its angle. A
  // circle keeps the angle zero given by worldFootprint.
  float c = std::cos(-ba), s = std::sin(-ba);
  float dx = w.cx - bp.x, dy = w.cy - bp.y;
  f.cx = c * dx - s * dy;
  f.cy = s * dx + c * dy;
  if (!f.circle) f.angle = w.angle - ba;
  return f;
}

// f must be in the target's own frame. What was built is remembered with the record, so later
// polls can tell whether the fixture still fits.
void PhysicsSystem::Impl::build(ColliderRec& c, b2Body* target, const Footprint& f, bool sensor) {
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
  // The contact callbacks get from a fixture back to its collider record through this pointer, so
  // the record must outlive the fixture.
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

// Brings one collider's physical form in line with its component. It settles the owner first, then
// whether a shape is wanted at all, then hands unowned colliders to pollScenery and compares owned
// ones with what was built.
void PhysicsSystem::Impl::pollCollider(ColliderRec& c) {
  // Switched-off entities first: their pieces need nothing but taking out once.
  if (!c.active) {
    if (c.fixture || c.inGround || c.dormant) dropFixture(c);
    c.seenValid = false;
    return;
  }
  Collider& col = *c.col;
  if (c.ownerDirty || c.entity->parent() != c.parentSeen) {
    c.ownerDirty = false;
    c.parentSeen = c.entity->parent();
    setOwner(c, ownerOf(c.entity));
  }
  // An owned collider waits while its body does not exist, for instance while the owner is
  // switched off or its position is not finite. That is why syncIn syncs bodies before colliders.
  bool want = col.enabled && (!c.body || c.body->body);
  if (!want) {
    if (c.fixture || c.inGround || c.dormant) dropFixture(c);
    c.seenValid = false;
    return;
  }
  if (!c.body) {
    pollScenery(c);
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
    // A child's shape is taken from world space into the body's frame, so moving it relative to
    // the body rebuilds the fixture.
    f = toBodyFrame(f, b2Vec2(pos.x, pos.z), planeAngle(b.entity->transform.rotation()));
  }
  // A character blocks only with its own colliders; its children's touch.
  bool sensor = col.isTrigger || (b.kind == Kind::Character && c.entity != b.entity);
  // The tolerance matters for children: their body-frame footprint is derived again from world
  // values and picks up rounding as the body moves. Without it the fixture would be rebuilt over
  // and over, ending and restarting its contacts.
  if (c.fixture && c.built.near(f, 1e-3f) && c.builtSensor == sensor && c.builtTrigger == col.isTrigger) return;
  dropFixture(c);
  build(c, b.body, f, sensor);
}

// Fixed scenery: nothing to do unless something about it changed. A root's
// local placement is its world one; compared in place, most likely change first.
void PhysicsSystem::Impl::pollScenery(ColliderRec& c) {
  Collider& col = *c.col;
  const Transform& t = c.entity->transform;
  const bool root = c.entity->parent() == nullptr;
  if (c.seenValid && root) {
    const ColliderRec::Seen& s = c.seen;
    // enabled and active are not compared here, because pollCollider clears seenValid when either
    // is off and does not come this far.
    if (t.localPosition() == s.pos && t.localRotation() == s.rot && t.localScale() == s.scale &&
        col.center == s.center && col.isTrigger == s.trigger && col.isGround == s.ground &&
        (!c.box || c.box->size == s.size) && (!c.circle || c.circle->radius == s.radius))
      return;
  }
  ColliderRec::Seen s;
  // A child depends on its ancestors, so its world values are computed and compared; that costs
  // more than the shortcut for roots above.
  if (!root) {
    s.pos = t.position();
    s.rot = t.rotation();
    s.scale = t.lossyScale();
  } else {
    s.pos = t.localPosition();
    s.rot = t.localRotation();
    s.scale = t.localScale();
  }
  s.center = col.center;
  if (c.box) s.size = c.box->size;
  if (c.circle) s.radius = c.circle->radius;
  s.enabled = col.enabled;
  s.trigger = col.isTrigger;
  s.ground = col.isGround;
  s.active = c.active;
  if (c.seenValid && s == c.seen) return;
  // Stored before the footprint is tried, so a piece with a broken placement is dropped once and
  // not tried again until something about it changes.
  c.seen = s;
  c.seenValid = true;
  Footprint f;
  if (!worldFootprint(c, f)) {
    dropFixture(c);
    return;
  }
  // A trigger marked as ground is treated as a trigger: it needs contacts, which the ground grid
  // does not make.
  if (col.isGround && !col.isTrigger) {
    if (c.fixture || c.dormant) dropFixture(c);
    ground.add(c.id, &c, f);
    c.inGround = true;
    return;
  }
  placeScenery(c, f);
}

void PhysicsSystem::Impl::placeScenery(ColliderRec& c, const Footprint& f) {
  // The piece was ground until now and has to leave the grid before it is filed as scenery.
  if (c.inGround) dropFixture(c);
  if (c.fixture && c.built.near(f) && c.builtSensor == c.col->isTrigger) {
    c.builtTrigger = c.col->isTrigger;
    return;
  }
  // A piece that moved goes back to the dormant cells even if a body stands next to it.
  // wakeAroundBodies runs later in the same syncIn and builds it again before the world steps.
  dropFixture(c);
  sleepScenery(c, f);
}

// Unbuilt until a body comes near (wakeAroundBodies); a piece too large to
// file by cell is built at once.
void PhysicsSystem::Impl::sleepScenery(ColliderRec& c, const Footprint& f) {
  float x0, y0, x1, y1;
  f.bounds(x0, y0, x1, y1);
  int cx0 = sceneryCell(x0), cy0 = sceneryCell(y0), cx1 = sceneryCell(x1), cy1 = sceneryCell(y1);
  // Both ends are inclusive, hence the + 1. A span of 32 by 32 cells makes 1024 and is still
  // filed; 33 by 32 makes 1056 and is built. The 64-bit product cannot overflow for the spans that
  // sceneryCell allows.
  if ((static_cast<int64_t>(cx1) - cx0 + 1) * (static_cast<int64_t>(cy1) - cy0 + 1) > 1024) {
    build(c, staticChunk(), f, c.col->isTrigger);
    return;
  }
  c.dormant = true;
  c.waiting = f;
  // The cell range is kept so that unfileDormant visits the same cells even after the component
  // has moved.
  c.cx0 = cx0, c.cy0 = cy0, c.cx1 = cx1, c.cy1 = cy1;
  for (int x = cx0; x <= cx1; ++x)
    for (int y = cy0; y <= cy1; ++y) dormant[sceneryKey(x, y)].push_back(&c);
  ++dormantCount;
}

void PhysicsSystem::Impl::unfileDormant(ColliderRec& c) {
  if (!c.dormant) return;
  c.dormant = false;
  --dormantCount;
  for (int x = c.cx0; x <= c.cx1; ++x)
    for (int y = c.cy0; y <= c.cy1; ++y) {
      // Emptied lists stay in the map on purpose: wakeAroundBodies holds an iterator to one of
      // them while it calls this.
      auto it = dormant.find(sceneryKey(x, y));
      if (it == dormant.end()) continue;
      auto& list = it->second;
      auto at = std::find(list.begin(), list.end(), &c);
      if (at != list.end()) {
        *at = list.back();
        list.pop_back();
      }
    }
}

void PhysicsSystem::Impl::wakeScenery(ColliderRec& c) {
  // Takes the piece out of its cells before building it, so that it is not both dormant and in
  // Box2D.
  Footprint f = c.waiting;
  unfileDormant(c);
  build(c, staticChunk(), f, c.col->isTrigger);
}

// Scenery a body could reach in this step enters Box2D before it.
void PhysicsSystem::Impl::wakeAroundBodies(float h) {
  if (dormantCount == 0) return;
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (b.dead || !b.body) continue;
    b2Fixture* first = b.body->GetFixtureList();
    if (!first) continue;
    // The box around the body's fixtures, sensors included, since a child's trigger must find
    // scenery too.
    b2AABB box = first->GetAABB(0);
    for (b2Fixture* f = first->GetNext(); f; f = f->GetNext()) box.Combine(f->GetAABB(0));
    b2Vec2 v = b.body->GetLinearVelocity();
    // The sum of the two speeds is at least the true speed, so the reach errs on the wide side:
    // velocity (3, 4) over 0.1 s gives 0.7 where the body travels 0.5. kWakeMargin covers bodies
    // at rest.
    float reach = (std::fabs(v.x) + std::fabs(v.y)) * h + kWakeMargin;
    if (!std::isfinite(reach)) reach = kWakeMargin;
    int cx0 = sceneryCell(box.lowerBound.x - reach), cy0 = sceneryCell(box.lowerBound.y - reach);
    int cx1 = sceneryCell(box.upperBound.x + reach), cy1 = sceneryCell(box.upperBound.y + reach);
    if ((static_cast<int64_t>(cx1) - cx0 + 1) * (static_cast<int64_t>(cy1) - cy0 + 1) > 4096) {
      // A body flung across the world: everything wakes.
      for (auto& cp : colliders)
        if (cp->dormant) wakeScenery(*cp);
      return;
    }
    for (int x = cx0; x <= cx1; ++x)
      for (int y = cy0; y <= cy1; ++y) {
        auto it = dormant.find(sceneryKey(x, y));
        // Ends because wakeScenery removes the piece from this very list. Once built, a piece does
        // not go back to sleep for lack of bodies nearby.
        if (it == dormant.end()) continue;
        while (!it->second.empty()) wakeScenery(*it->second.back());
      }
  }
}

// ---------------------------------------------------------------- bodies

PhysicsSystem::Impl::Kind PhysicsSystem::Impl::kindOf(const BodyRec& b) const {
  if (b.cm && b.cm->enabled) return Kind::Character;
  if (b.rb && !b.rb->isKinematic) return Kind::Dynamic;
  return Kind::Kinematic;
}

bool PhysicsSystem::Impl::usesGravity(const BodyRec& b) const {
  if (b.kind == Kind::Character && b.cm->useGravity) return true;
  return b.rb && !b.rb->isKinematic && b.rb->useGravity;
}

// Characters and kinematic bodies get a very large mass, so dynamic bodies that run into them
// hardly shift them. A zero, negative or non-finite mass counts as 1.
float PhysicsSystem::Impl::massOf(const BodyRec& b) const {
  if (b.kind != Kind::Dynamic) return kHeavyMass;
  float m = b.rb ? b.rb->mass : 1;
  return m > 0 && std::isfinite(m) ? m : 1;
}

float PhysicsSystem::Impl::dragOf(const BodyRec& b) const {
  float d = b.rb ? b.rb->drag : 0;
  return d > 0 && std::isfinite(d) ? d : 0;
}

// The colliders let go of their fixtures first, because DestroyBody frees them. The colliders stay
// with the record and are built again if the body comes back.
void PhysicsSystem::Impl::dropBody(BodyRec& b) {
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

void PhysicsSystem::Impl::applyMass(BodyRec& b) {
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

// Runs when a body is new or its kind changed. Mass, rotation lock and damping depend on the kind,
// and momentum is carried over: a character turning dynamic keeps its push but not its walking
// speed, while a dynamic body turning character starts with its velocity as push.
void PhysicsSystem::Impl::setKind(BodyRec& b, Kind k) {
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

// Carries the game's state into Box2D before a sub-step. frameDt is the whole frame's time on the
// first sub-step and 0 afterwards, so that forces and impulses are applied once per frame. Without
// its components, or switched off, the entity loses its body.
void PhysicsSystem::Impl::syncBodyIn(BodyRec& b, float frameDt) {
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
    // Kinematic bodies are dynamic to Box2D too, since it makes no contacts between two bodies
    // when neither is dynamic. PreSolve and the heavy mass give them their kinematic behaviour.
    def.type = b2_dynamicBody;
    def.position.Set(pos.x, pos.z);
    def.angle = planeAngle(rot);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = world.CreateBody(&def);
    b.kindKnown = false;
    b.lastPos = pos;
    b.lastRot = rot;
    // Box2D knows only the turn in the plane. The rest of the rotation is kept as tilt, and
    // syncBodyOut puts the two together again as yaw times tilt.
    b.tilt = glm::inverse(yawForPlaneAngle(def.angle)) * rot;
    b.restY = pos.y;
    b.airborne = false;
    Vec3 v = b.rb && finite(b.rb->velocity) ? b.rb->velocity : Vec3(0);
    b.vy = v.y;
    b.body->SetLinearVelocity(b2Vec2(v.x, v.z));
    b.push = b2Vec2(v.x, v.z);
    // Remembered so that the check further down does not take the starting velocity for one newly
    // set by game code.
    b.lastVel = v;
    for (ColliderRec* c : b.colliders) c->seenValid = false;
  }
  Kind k = kindOf(b);
  if (!b.kindKnown || k != b.kind) setKind(b, k);
  b.body->SetBullet(b.rb && b.rb->continuous);
  if (b.kind == Kind::Dynamic) b.body->SetLinearDamping(dragOf(b));

  // Game code moved it: take the new placement.
  b2Vec2 bp = b.body->GetPosition();
  // The entity's place is binding for a kinematic body, so it is compared with the Box2D body
  // itself. The others are compared with what syncBodyOut last wrote, so their own motion is not
  // mistaken for a teleport.
  bool moved = b.kind == Kind::Kinematic
                   ? std::fabs(bp.x - pos.x) > kTeleportEps || std::fabs(bp.y - pos.z) > kTeleportEps
                   : std::fabs(pos.x - b.lastPos.x) > kTeleportEps || std::fabs(pos.z - b.lastPos.z) > kTeleportEps;
  // The absolute value is needed because a quaternion and its negative stand for the same
  // rotation.
  bool turned = std::fabs(glm::dot(rot, b.lastRot)) < 1 - 1e-7f;
  if (moved || turned) {
    float a = planeAngle(rot);
    b.body->SetTransform(b2Vec2(pos.x, pos.z), a);
    b.body->SetAwake(true);
    if (turned) b.tilt = glm::inverse(yawForPlaneAngle(a)) * rot;
  }
  if (std::fabs(pos.y - b.lastPos.y) > kTeleportEps) {
    // A height set by game code becomes the new level to stand at and to land on.
    b.restY = pos.y;
    b.airborne = false;
  }
  b.lastPos = pos;
  b.lastRot = rot;

  // syncBodyOut writes the simulated velocity back and keeps a copy, so a difference here means
  // that game code set one. A character takes it as push, which is added to its walking.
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
      // The impulse enters as a velocity change as it stands, while the force is divided by the
      // mass: force 10 on mass 2 over 0.1 s adds 0.5. The rigid body's own mass is used here, not
      // massOf, which would make characters almost immovable.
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
      // Set anew for each sub-step from push and walk, so whatever the solver did to the velocity
      // matters only through the push that syncBodyOut keeps.
      b2Vec2 v = b.push + b.walk;
      if (v.LengthSquared() > 0) b.body->SetAwake(true);
      b.body->SetLinearVelocity(v);
      b.body->SetAngularVelocity(0);
      break;
    }
    case Kind::Dynamic:
      break;
  }
}

void PhysicsSystem::Impl::syncBodyOut(BodyRec& b, float h) {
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
      // Walls may use up push but not add to it. With push (4, 0) and walk (0, 3), a free body
      // ends at (4, 3) and keeps 4; one stopped by a wall in x ends at (0, 3) and keeps 0.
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
  // Read back rather than copied from np: under a parent the round trip through local space can
  // round, and syncBodyIn would take the difference for a move by game code.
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
float PhysicsSystem::Impl::vertical(BodyRec& b, float h, b2Vec2 p) {
  float y0 = b.lastPos.y;
  bool gravity = usesGravity(b);
  if (!gravity && b.vy == 0) return y0;
  if (gravity) b.vy -= settings.gravity * h;
  if (b.kind == Kind::Dynamic) {
    float d = dragOf(b);
    if (d > 0) b.vy *= 1 / (1 + h * d);
  }
  // Velocity is updated before height. At gravity 10 and h 0.1 a resting body gets vy -1 and would
  // sink 0.1, after which the ground check puts it back at restY with vy 0.
  float y = y0 + b.vy * h;
  if (!std::isfinite(y)) {
    b.vy = 0;
    return y0;
  }
  if (!gravity) return y;
  // Caught only while coming down through restY, and only if it started no more than kCatchDepth
  // below it. A body that has fallen further passes under the floor instead of snapping up to it.
  if (b.vy <= 0 && y <= b.restY && y0 >= b.restY - kCatchDepth) {
    if (auto* piece = static_cast<ColliderRec*>(ground.find(p.x, p.y))) {
      // Ground pieces have no fixture, so Box2D reports no contact; the landing is queued by id
      // and deliverChanges sends it as a collision.
      if (b.airborne && hasSolidCollider(b)) landings.push_back({b.entityId, piece->entityId});
      b.vy = 0;
      b.airborne = false;
      return b.restY;
    }
  }
  b.airborne = true;
  return y;
}

bool PhysicsSystem::Impl::hasSolidCollider(const BodyRec& b) {
  for (ColliderRec* c : b.colliders)
    if (c->fixture && !c->col->isTrigger) return true;
  return false;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::Impl::pollColliders() {
  if (changeWatcher < 0) {
    for (auto& c : colliders)
      if (!c->dead) pollCollider(*c);
    return;
  }
  engine.takeChanged(changeWatcher, changedEntities);
  for (Entity* e : changedEntities) lookSubtree(e);
  // Direct writes to a collider's fields are found by comparing this compact array with the
  // components, so unchanged scenery costs one comparison.
  for (physics::ColliderWatch& w : watch) {
    const Collider& col = *w.col;
    bool same = col.enabled == w.enabled && col.isTrigger == w.trigger && col.isGround == w.ground &&
                col.center == w.center && (!w.box || w.box->size == w.size) &&
                (!w.circle || w.circle->radius == w.radius);
    if (same) continue;
    w.enabled = col.enabled;
    w.trigger = col.isTrigger;
    w.ground = col.isGround;
    w.center = col.center;
    if (w.box) w.size = w.box->size;
    if (w.circle) w.radius = w.circle->radius;
    look(*w.rec);
  }
  // Colliders of bodies are looked at each time, since their owner's state and kind affect them as
  // well; the comparison in pollCollider keeps that cheap.
  for (auto& b : bodies)
    if (!b->dead)
      for (ColliderRec* c : b->colliders) look(*c);
  // Sorted by id so that fixtures are made in the same order whatever caused the look, which keeps
  // Box2D's contact order repeatable.
  std::sort(toLook.begin(), toLook.end(), [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
  for (ColliderRec* c : toLook) {
    c->queued = false;
    if (!c->dead) pollCollider(*c);
  }
  toLook.clear();
}

// The order matters: new components need records, bodies must exist before shapes are attached,
// masses need the finished shapes, and waking needs the bodies' final boxes and velocities.
void PhysicsSystem::Impl::syncIn(float frameDt, float h) {
  takeIncoming();
  for (auto& b : bodies)
    if (!b->dead) syncBodyIn(*b, frameDt);
  pollColliders();
  for (auto& b : bodies)
    if (!b->dead && b->body && b->massDirty) applyMass(*b);
  wakeAroundBodies(h);
}

void PhysicsSystem::Impl::step(float dt) {
  // Written as a negation so that NaN is caught too. Without time the world is synced but not
  // stepped; pending forces and impulses wait for a frame that has time.
  if (!(dt > 0) || !std::isfinite(dt)) {
    syncIn(0, 0);
    deliverChanges();
    deliverStays();
    return;
  }
  float sub = settings.maxSubStep > 0 ? settings.maxSubStep : 1.0f / 60;
  // The small allowance keeps rounding from adding a sub-step: a dt of 0.1 with steps of 0.02
  // gives 5, not 6. If maxSubSteps cuts that to 4, h grows to 0.025 and the full time is still
  // covered.
  int n = static_cast<int>(std::ceil(dt / sub - 1e-4f));
  n = std::clamp(n, 1, std::max(1, settings.maxSubSteps));
  float h = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    syncIn(i == 0 ? dt : 0, h);
    world.Step(h, 8, 3);
    for (auto& b : bodies)
      if (!b->dead) syncBodyOut(*b, h);
    // Events go out between sub-steps, when Box2D is unlocked and handlers may remove entities or
    // colliders.
    deliverChanges();
  }
  deliverStays();
  compact();
}

// Records marked dead are freed here, at the end of a step, because loops and toLook may hold
// plain pointers to them until then. toLook is cleaned first, while the flags can still be read.
void PhysicsSystem::Impl::compact() {
  if (!anyDead) return;
  anyDead = false;
  // Game code between the sub-steps may have queued a collider it then removed.
  std::erase_if(toLook, [](const ColliderRec* c) { return c->dead; });
  std::erase_if(colliders, [](const std::unique_ptr<ColliderRec>& c) { return c->dead; });
  std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& b) { return b->dead; });
}

}  // namespace rd
