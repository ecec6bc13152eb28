// Stands in for systemctl, systemd-run and gdbus in tests: appends the command it was given to a log,
// one line per command with the arguments separated by 0x1F, and succeeds unless told to fail for it.
//
//     nerilo-command-recorder LOG [--fail PROGRAM]... -- PROGRAM ARGS...

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        return 64;
    }
    std::vector<std::string> failing;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--fail") == 0 && i + 1 < argc) {
            failing.emplace_back(argv[++i]);
        }
    }
    if (i + 1 >= argc) {
        return 64;
    }
    std::FILE* log = std::fopen(argv[1], "a");
    if (log == nullptr) {
        return 65;
    }
    for (int arg = i + 1; arg < argc; ++arg) {
        std::fprintf(log, "%s%s", arg > i + 1 ? "\x1f" : "", argv[arg]);
    }
    std::fputc('\n', log);
    std::fclose(log);
    for (const std::string& program : failing) {
        if (program == argv[i + 1]) {
            return 1;
        }
    }
    return 0;
}
