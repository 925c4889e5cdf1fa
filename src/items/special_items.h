#pragma once
// The unique items that some monsters drop.
#include <string>

namespace rd {
class Entity;
}

namespace general_functions {
// Places an epic item at the point; "spidermask" and "silkwand" become their unique
// items, any other code name leaves a random epic item. Returns the item (null if
// its template is missing).
rd::Entity* DropSpecialItem(const std::string& codename, float x, float y, float z);
}  // namespace general_functions
