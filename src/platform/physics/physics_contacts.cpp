// Contacts: Box2D's fixture contacts counted per (receiver, other entity) pair,
// and the enter, stay, exit and collision events they make; what the engine's
// removal and activation hooks do to them.
#include <algorithm>

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/physics/physics_world.h"

namespace rd {

using namespace physics;

namespace {

// Checks the ancestors too, as a child of a removed entity goes with it.
bool goingAway(const Entity* e) {
  for (; e; e = e->parent())
    if (e->isRemoved()) return true;
  return false;
}

// A pair counts once per fixture contact, even if both sides name it.
void addPair(ContactRec& rec, PairKey k) {
  for (uint8_t i = 0; i < rec.pairCount; ++i)
    if (rec.pairs[i] == k) return;
  rec.pairs[rec.pairCount++] = k;
}

// Who hears of a collider's contact: its entity, and its body's entity if that is another.
void receivers(const ColliderRec& c, uint64_t other, ContactRec& rec) {
  // For a wheel with id 2 on a car with id 1 touching a wall with id 3, the wall side adds {3, 2}
  // and the wheel side adds {2, 3} and {1, 3}. The other party is the entity that holds the
  // collider, not its body.
  addPair(rec, {c.entityId, other});
  if (c.body && c.body->entityId != c.entityId) addPair(rec, {c.body->entityId, other});
}

}  // namespace

// ---------------------------------------------------------------- ledgers

PairState& PhysicsSystem::Impl::ledgerEntry(std::map<PairKey, PairState>& ledger, const PairKey& k) {
  auto [it, fresh] = ledger.try_emplace(k);
  // Listed once, whichever ledgers hold it.
  if (fresh && !(&ledger == &triggers ? collisions : triggers).count(k)) {
    // Listed under both ends, so forget can find the pair whichever of the two entities goes.
    pairsOf[k.receiver].push_back(k);
    if (k.other != k.receiver) pairsOf[k.other].push_back(k);
  }
  return it->second;
}

void PhysicsSystem::Impl::eraseLedgerEntry(std::map<PairKey, PairState>& ledger,
                                           std::map<PairKey, PairState>::iterator it) {
  // Copied because erasing the entry invalidates the iterator and the key it holds.
  PairKey k = it->first;
  ledger.erase(it);
  // The index lists a pair once for both ledgers.
  if ((&ledger == &triggers ? collisions : triggers).count(k)) return;
  for (uint64_t id : {k.receiver, k.other}) {
    auto list = pairsOf.find(id);
    if (list == pairsOf.end()) continue;
    std::erase(list->second, k);
    if (list->second.empty()) pairsOf.erase(list);
    if (k.other == k.receiver) break;
  }
}

// ---------------------------------------------------------------- Box2D's contacts

void PhysicsSystem::Impl::BeginContact(b2Contact* contact) {
  ColliderRec* a = recOf(contact->GetFixtureA());
  ColliderRec* b = recOf(contact->GetFixtureB());
  if (!a || !b) return;
  // The record keeps the pairs and the trigger flag as they were, so EndContact takes back exactly
  // what was counted here even if the collider's flag or owner has changed since.
  ContactRec rec;
  rec.trigger = a->col->isTrigger || b->col->isTrigger;
  rec.counted = rec.trigger || solved(*a) || solved(*b);
  if (rec.counted) {
    receivers(*a, b->entityId, rec);
    receivers(*b, a->entityId, rec);
    // At most four: in order by insertion.
    for (uint8_t i = 1; i < rec.pairCount; ++i)
      for (uint8_t j = i; j > 0 && rec.pairs[j] < rec.pairs[j - 1]; --j) std::swap(rec.pairs[j], rec.pairs[j - 1]);
    auto& ledger = rec.trigger ? triggers : collisions;
    for (uint8_t i = 0; i < rec.pairCount; ++i) {
      const PairKey& k = rec.pairs[i];
      bool known = ledger.count(k) != 0;
      PairState& s = known ? ledger.find(k)->second : ledgerEntry(ledger, k);
      ++s.count;
      dirty.push_back({rec.trigger, k});
    }
  }
  contacts[fixturePairKey(a->id, b->id)] = rec;
}

void PhysicsSystem::Impl::EndContact(b2Contact* contact) {
  ColliderRec* a = recOf(contact->GetFixtureA());
  ColliderRec* b = recOf(contact->GetFixtureB());
  if (!a || !b) return;
  auto it = contacts.find(fixturePairKey(a->id, b->id));
  if (it == contacts.end()) return;
  ContactRec rec = it->second;
  contacts.erase(it);
  if (!rec.counted) return;
  auto& ledger = rec.trigger ? triggers : collisions;
  for (uint8_t i = 0; i < rec.pairCount; ++i) {
    const PairKey& k = rec.pairs[i];
    auto s = ledger.find(k);
    if (s == ledger.end()) continue;
    // An entry at zero stays until deliverChanges. When a fixture is rebuilt, its contact ends
    // during the sync and begins again in the step, the count goes 1, 0, 1, and no exit or enter
    // is sent.
    --s->second.count;
    dirty.push_back({rec.trigger, k});
  }
}

void PhysicsSystem::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
  // Kinematic bodies and scenery do not push each other.
  ColliderRec* a = recOf(contact->GetFixtureA());
  ColliderRec* b = recOf(contact->GetFixtureB());
  // Box2D enables a contact again at each step, so this has to be repeated for as long as the two
  // touch.
  if (a && b && !solved(*a) && !solved(*b)) contact->SetEnabled(false);
}

// ---------------------------------------------------------------- events

void PhysicsSystem::Impl::send(EventKind kind, const PairKey& k) {
  // Pairs hold ids rather than pointers, since an entity may be gone by the time its event is
  // delivered.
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
      case EventKind::Enter:
        c->onTriggerEnter(*other);
        break;
      case EventKind::Stay:
        c->onTriggerStay(*other);
        break;
      case EventKind::Exit:
        c->onTriggerExit(*other);
        break;
      case EventKind::Collision:
        c->onCollisionEnter(*other);
        break;
    }
    if (!receiver->activeInHierarchy()) break;
  }
}

// Compares the counts with what the entities have been told and sends the difference. A handler
// can cause further changes, so the loop runs until both queues are empty; a nested call returns
// at once and leaves its changes to the outer loop.
void PhysicsSystem::Impl::deliverChanges() {
  if (delivering) return;
  delivering = true;
  while (!dirty.empty() || !landings.empty()) {
    dirtyBatch.clear();
    dirtyBatch.swap(dirty);
    for (size_t i = 0; i < dirtyBatch.size(); ++i) {
      auto [trigger, k] = dirtyBatch[i];
      auto& ledger = trigger ? triggers : collisions;
      auto it = ledger.find(k);
      if (it == ledger.end()) continue;
      PairState& s = it->second;
      if (s.count > 0 && !s.inside) {
        // Set before sending, as a handler may alter the ledger and leave s dangling.
        s.inside = true;
        send(trigger ? EventKind::Enter : EventKind::Collision, k);
      } else if (s.count <= 0) {
        bool was = s.inside;
        // Erased before the exit goes out, so a contact begun later starts from a fresh entry.
        // Solid pairs end silently, there being no exit event for collisions.
        eraseLedgerEntry(ledger, it);
        if (was && trigger) send(EventKind::Exit, k);
      }
    }
    landed.clear();
    landed.swap(landings);
    for (size_t i = 0; i < landed.size(); ++i) {
      Landing l = landed[i];
      // Both sides hear of a landing. It does not enter the ledger, so it has no count to undo.
      send(EventKind::Collision, {l.body, l.ground});
      send(EventKind::Collision, {l.ground, l.body});
    }
  }
  delivering = false;
}

void PhysicsSystem::Impl::deliverStays() {
  // Pairs are gathered first and sent afterwards, once per call of step however many sub-steps it
  // had.
  inside.clear();
  for (auto& [k, s] : triggers)
    if (s.inside && s.count > 0) inside.push_back(k);
  // Handlers may change the ledger; each pair is looked up again.
  for (size_t i = 0; i < inside.size(); ++i) {
    PairKey k = inside[i];
    auto it = triggers.find(k);
    if (it == triggers.end() || !it->second.inside) continue;
    send(EventKind::Stay, k);
  }
}

void PhysicsSystem::Impl::forget(uint64_t id) {
  auto list = pairsOf.find(id);
  if (list == pairsOf.end()) return;
  forgetting.clear();
  // The list is moved out before the loop, which edits other entries of the same index. Pairs
  // vanish from both ledgers without events, so exits must have been delivered beforehand, as
  // removed does.
  forgetting.swap(list->second);
  pairsOf.erase(list);
  for (const PairKey& k : forgetting) {
    triggers.erase(k);
    collisions.erase(k);
    uint64_t far = k.receiver == id ? k.other : k.receiver;
    if (far == id) continue;
    auto other = pairsOf.find(far);
    if (other == pairsOf.end()) continue;
    std::erase(other->second, k);
    if (other->second.empty()) pairsOf.erase(other);
  }
}

// ---------------------------------------------------------------- hooks

void PhysicsSystem::Impl::forgetCollider(ColliderRec& c) {
  dropFixture(c);
  unwatch(c);  // its component may go now
  if (c.body) std::erase(c.body->colliders, &c);
  c.body = nullptr;
  // The record is only marked here and is freed by compact; its lookups go now, so that a new
  // collider at the same address is not mistaken for it.
  c.dead = true;
  anyDead = true;
  colliderOf.erase(c.col);
  auto it = collidersOn.find(c.entity);
  if (it != collidersOn.end()) {
    std::erase(it->second, &c);
    if (it->second.empty()) collidersOn.erase(it);
  }
}

void PhysicsSystem::Impl::forgetBody(BodyRec& b) {
  dropBody(b);
  for (ColliderRec* c : b.colliders) {
    c->body = nullptr;
    // The colliders outlive the body and look for another owner further up, or become scenery, at
    // their next poll.
    c->ownerDirty = true;
    look(*c);
  }
  b.colliders.clear();
  b.dead = true;
  anyDead = true;
  bodyOn.erase(b.entity);
}

// Colliders go before the body, so that forgetBody does not queue them for a new owner. Dropping
// their fixtures queues the ended contacts that deliverChanges then reports, and forget clears
// what is left.
void PhysicsSystem::Impl::removed(Entity& e) {
  auto cs = collidersOn.find(&e);
  if (cs != collidersOn.end()) {
    // forgetCollider edits this list: work from a copy.
    std::vector<ColliderRec*> list = cs->second;
    for (ColliderRec* c : list) forgetCollider(*c);
  }
  auto bs = bodyOn.find(&e);
  if (bs != bodyOn.end()) forgetBody(*bs->second);
  if (!incoming.empty()) std::erase_if(incoming, [&](Component* c) { return &c->entity() == &e; });
  // The other side hears of it now, while this entity still exists.
  deliverChanges();
  forget(e.id());
}

void PhysicsSystem::Impl::activation(Entity& e, bool active) {
  auto cs = collidersOn.find(&e);
  if (cs != collidersOn.end())
    for (ColliderRec* c : cs->second) {
      // Takes effect at the next sync, where pollCollider takes the shapes out or puts them back.
      c->active = active;
      look(*c);
    }
  auto bs = bodyOn.find(&e);
  if (bs != bodyOn.end()) bs->second->active = active;
}

void PhysicsSystem::Impl::componentGone(Component& comp) {
  // Untracked ones too: a body may hold the rigid body of an entity that never woke.
  if (known.erase(&comp) && !incoming.empty()) std::erase(incoming, &comp);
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
  // With one of the two components left the body stays, and syncBodyIn works out its new kind.
  if (!b.rb && !b.cm) {
    Entity* owner = b.entity;
    forgetBody(b);
    reownSubtree(owner);
  }
}

}  // namespace rd
