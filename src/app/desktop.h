#pragma once
// The windowed front end for the command line's options.
#include <memory>
#include <string>

#include "platform/backend.h"

struct CommandLine;

std::unique_ptr<rd::Backend> createDesktopBackend(const CommandLine& options, std::string& error);
