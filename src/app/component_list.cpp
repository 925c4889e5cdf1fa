/*
 * Builds a text listing of the registered component types, with the names of their fields and
 * operations and a closing count.
 */
#include "app/component_list.h"

#include "platform/component_registry.h"

namespace {
template <class List>
std::string joined(const List& items) {
  // The still empty output marks the first name, which gets no comma; an empty list gives "-".
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + i.name;
  return out.empty() ? "-" : out;
}
}  // namespace

std::string componentList() {
  std::string out;
  const auto types = rd::ComponentRegistry::instance().all();
  for (const rd::ComponentType* t : types)
    out += t->name + "\n  fields: " + joined(t->fields) + "\n  operations: " + joined(t->operations) + "\n";
  out += std::to_string(types.size()) + " component types\n";
  return out;
}
