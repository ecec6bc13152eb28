#pragma once

#include "platform/cli/ManPage.h"

namespace app {

/// What nerilo's manual page says besides its options (which come from the command line's own table).
platform::ManPageText AppManual();

} // namespace app
