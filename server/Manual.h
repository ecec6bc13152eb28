#pragma once

#include "platform/cli/ManPage.h"

namespace backup {

/// What nerilo-backup-server's manual page says besides its options (which come from its command line).
platform::ManPageText ServerManual();

} // namespace backup
