/*
 * Hands a component's timers and routines to the engine core, filed under the component itself,
 * and answers for its state. The core is reached through the entity, so the component must be
 * attached before these calls.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/internal/engine_core.h"
#include "platform/log.h"

namespace rd {

Transform& Component::transform() const { return entity_->transform; }
Engine& Component::engine() const { return entity_->engine(); }
const std::string& Component::typeName() const { return type_->name; }
bool Component::isActiveAndEnabled() const { return enabled && !removed_ && entity_->activeInHierarchy(); }

bool Component::callOperation(const std::string& op) {
  // The type is null until attachment, which counts as having no operation.
  const OperationInfo* info = type_ ? type_->operation(op) : nullptr;
  if (!info) return false;
  info->call(*this, {});
  return true;
}

void Component::invoke(const std::string& op, float delay) {
  // The operation is looked up when the timer fires, so an unknown name shows up only then, as a
  // debug line. The -1 stands where invokeRepeating passes its rate.
  engine().core_->addTimer(this, op, delay, -1, [this, op] {
    if (!callOperation(op)) logDebug(typeName() + " has no operation \"" + op + "\" to call");
  });
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
  engine().core_->addTimer(this, name, delay, -1, std::move(fn));
}

void Component::invokeRepeating(const std::string& op, float delay, float rate) {
  engine().core_->addTimer(this, op, delay, rate, [this, op] {
    if (!callOperation(op)) logDebug(typeName() + " has no operation \"" + op + "\" to call");
  });
}

void Component::invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  engine().core_->addTimer(this, name, delay, rate, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { engine().core_->cancelTimers(this, &name); }
// A null name selects all of this component's timers.
void Component::cancelInvoke() { engine().core_->cancelTimers(this, nullptr); }
bool Component::isInvoking(const std::string& name) const { return entity_->engine().core_->hasTimer(this, name); }

// A routine refused here is dropped, not kept until the entity becomes active.
void Component::startRoutine(Routine routine) {
  if (!routine.valid()) return;
  // A routine cannot run on an inactive entity.
  if (!entity_->activeInHierarchy() || removed_) return;
  engine().core_->addRoutine(this, std::move(routine));
}

void Component::stopAllRoutines() { engine().core_->stopRoutines(this); }

}  // namespace rd
