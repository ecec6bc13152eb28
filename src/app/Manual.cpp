/*
 * Holds the prose of the section 6 manual page as one fixed structure, built anew on each call.
 * ParseOptions hands it to the command-line parser before any argument is read, so nothing in it
 * can depend on an option's value.
 */
#include "app/Manual.h"

namespace app {

// The text names flags and facts that live in Options.cpp, such as --headless, --virtual-time,
// --data-dir and exit status 2 (EXIT_BAD_COMMAND_LINE). Nothing ties the two together at compile
// time, so a change there has to be made here by hand.
platform::ManPageText AppManual() {
    // Designated initialisers must follow the order in which ManPageText declares its members.
    // Adjacent string literals join with nothing between them, hence the space at the end of a
    // piece; only a comma starts the next text.
    return {
        .name = "nerilo",
        .section = 6,
        .version = NERILO_VERSION,
        .summary = "a relaxing virtual aquarium",
        .description =
            {"Nerilo shows a tank through its front glass: tropical fish swim as a flock, shrimp and "
             "corydoras graze on the floor, light shafts, bubbles and calm music complete it. Feed the fish "
             "once a day, scrub moss off the glass, earn gold, buy more of 35 kinds of animal, pick "
             "backgrounds and music, turn the tank into a bedside clock, and back the game up to a server to "
             "restore it elsewhere with a transfer code.",
             "The mouse is the finger and Escape is the back key. Texts are in Japanese, English, Korean, "
             "French and Traditional Chinese.",
             "With --headless the app draws offscreen and needs no display; with --virtual-time every frame "
             "lasts exactly 1/30 s, so a scripted run takes the same course every time."},
        .sections =
            {{"Screensaver",
              {"--screensaver draws the tank alone: no menu, no prompts and no sound unless --sound is "
               "given. "
               "It reads a copy of the save file taken when it starts and never writes the file, so it may "
               "run while the app itself is open. Without a host window it fills the screen and ends at "
               "Escape or a click.",
               "As an XScreenSaver hack it draws into the window that XScreenSaver names with -window-id or "
               "in XSCREENSAVER_WINDOW (with -root, which otherwise means the root window), and ends when "
               "that window is destroyed."}},
             {"Files",
              {"$XDG_DATA_HOME/nerilo/nerilo_save.db (by default ~/.local/share/nerilo/nerilo_save.db): the "
               "save file; another folder with --data-dir.",
               "$XDG_DATA_HOME/nerilo/nerilo.lock: held while an app runs on the folder."}},
             {"Exit status",
              {"0 when the run ended normally; 1 when the window could not open (no display without "
               "--headless) or a screenshot failed; 2 for a malformed option, script, settings file or data "
               "folder; 3 when another process runs on the same data folder."}},
             {"See also", {"nerilo-backup-server(8)"}}},
    };
}

} // namespace app
