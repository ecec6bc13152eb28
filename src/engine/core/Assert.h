#pragma once

#include "engine/core/Log.h"

#include <cassert>

/// Programmer errors: asserts in debug builds; in release builds logs an error line and lets the caller
/// fall back (`NERILO_CHECK(x != nullptr) return;`-style code uses NERILO_VERIFY's result).
#define NERILO_VERIFY(condition)                                                                             \
    ((condition) ? true                                                                                      \
                 : (::engine::Log::Error("assert", #condition " (" __FILE__ ")"), assert(condition), false))
