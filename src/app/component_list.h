#pragma once
// The component types content can name, with their fields and operations
// (runedeep --list-components): the registry that the types fill from their
// own field tables, made visible.
#include <string>

std::string componentList();
