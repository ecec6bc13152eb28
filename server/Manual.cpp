/*
 * Supplies the fixed prose of the server's manual page as one structure, for the page's formatter
 * to lay out.
 */
#include "Manual.h"

namespace backup {

// Apart from NERILO_VERSION all of this is literal text, so a change to the paths, exit statuses,
// limits or logging it describes has to be repeated here by hand. Adjacent string literals are
// joined into one, and only a comma starts a new paragraph: the description has four, and dropping
// a comma would silently merge two of them. The designated initializers must also stay in the
// order in which ManPageText declares its members.
platform::ManPageText ServerManual() {
    return {
        .name = "nerilo-backup-server",
        .section = 8,
        .version = NERILO_VERSION,
        .summary = "keeps the backed-up save files of the Nerilo aquarium",
        .description =
            {"nerilo-backup-server issues transfer codes and keeps one backed-up save file per code, so that "
             "a player can restore the aquarium on another device. A code is six characters of user name and "
             "thirteen of password; only an Argon2id hash of each password is kept. The files live in a "
             "SQLite store, backup.db, in the folder given by --data, or in a PostgreSQL database given by "
             "--postgres; each upload is one committed transaction.",
             "It also serves the app's remote settings (--remote-settings), its house ads (--ads-dir) and "
             "takes in its analytics batches.",
             "Every request must carry the API key. The size of a file and the rate of requests per address "
             "and per code are limited. One line per request is logged on standard output (address, method, "
             "path, status, sizes), never a code, key or password.",
             "With --tls-cert and --tls-key it serves HTTPS; without them it serves plain HTTP, and then "
             "only "
             "on a loopback address. SIGTERM or SIGINT stops it after the requests in flight."},
        .sections =
            {{"Files",
              {"DIR/backup.db: the store in the folder given by --data (nerilo-backup.service uses "
               "/var/lib/nerilo-backup); back this folder up.",
               "/etc/nerilo/api-key: the API key file of the systemd units, its first line the key; "
               "/etc/nerilo/fullchain.pem, privkey.pem, postgres, remote-settings.json and ads/: the other "
               "files they read."}},
             {"Exit status",
              {"0 after a stop by signal; 2 when the key file, the store or the address cannot "
               "be used; another non-zero status for a malformed option."}},
             {"See also", {"nerilo(6)"}}},
    };
}

} // namespace backup
