/*
 * Checks the parsing and the playback of input scripts, whose lines hold a time, a step name and
 * its arguments. Parse and Load answer with either a script or an error text in one variant.
 * Playback is pulled by the caller: NextFrame announces a frame, then NextDue(now) is asked until
 * it has nothing more for that frame, and finished() tells when the script is used up. A release
 * is held back to the frame after its press, so the order of these calls matters.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

namespace {

using Kind = app::ScriptEvent::Kind;

// On a parse error this records a failure without ending the test and hands back the script of an
// empty text, so the caller still gets an object to work with. That relies on an empty text being
// a valid script; std::get would throw otherwise.
app::InputScript ParseOk(const std::string& text) {
    auto parsed = app::InputScript::Parse(text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << *error;
        return std::get<app::InputScript>(app::InputScript::Parse(""));
    }
    return std::get<app::InputScript>(std::move(parsed));
}

TEST(InputScript, ReadsEveryStep) {
    // The comment line, the trailing comment and the empty line must not yield steps: ten lines
    // give eight steps.
    app::InputScript script = ParseOk("# a day of care\n"
                                      "0.5 press 270 480\n"
                                      "0.6 move 280.5 500   # drag\n"
                                      "\n"
                                      "0.7 release 280 500\n"
                                      "1 back\n"
                                      "2 resize 960 540\n"
                                      "3 pause\n"
                                      "4 resume\n"
                                      "5 screenshot out.png\n");
    std::vector<Kind> kinds;
    script.NextFrame();
    // The first step is due at 0.5, so 0.4 is too early, while a time equal to the step's own
    // counts as due.
    EXPECT_FALSE(script.NextDue(0.4));
    auto press = script.NextDue(0.5);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->kind, Kind::Press);
    EXPECT_EQ(press->x, 270.0f);
    EXPECT_EQ(press->y, 480.0f);
    // Goes on from the moment of the press in frames of 1/30 s until the screenshot at 5 s has
    // been handed out, about (5 - 0.5) * 30 = 135 frames later.
    for (double now = 0.5; !script.finished(); now += 1.0 / 30.0) {
        script.NextFrame();
        while (auto event = script.NextDue(now)) {
            kinds.push_back(event->kind);
            if (event->kind == Kind::Resize) {
                EXPECT_EQ(event->width, 960);
                EXPECT_EQ(event->height, 540);
            }
            if (event->kind == Kind::Screenshot) {
                EXPECT_EQ(event->path, "out.png");
            }
        }
    }
    // The press is not in the list because it was taken before the loop.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Move, Kind::Release, Kind::Back, Kind::Resize, Kind::Pause,
                                        Kind::Resume, Kind::Screenshot}));
}

TEST(InputScript, APressAndAReleaseAtOneMomentTakeTwoFrames) {
    app::InputScript script = ParseOk("1 press 10 10\n1 release 10 10\n1 back\n");
    script.NextFrame();
    ASSERT_TRUE(script.NextDue(1.0));
    // The back step is due as well, but steps come in script order, so it stays behind the held
    // release and the answer is empty.
    EXPECT_FALSE(script.NextDue(1.0)) << "the release waits for the next frame";
    script.NextFrame();
    EXPECT_EQ(script.NextDue(1.0)->kind, Kind::Release);
    EXPECT_EQ(script.NextDue(1.0)->kind, Kind::Back) << "non-pointer steps do not wait";
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, ATapIsAPressAndAReleaseOnTheNamedElement) {
    // The typed text loses its leading blanks and the trailing comment, so "  AB 12 cd  # the
    // code" comes out as "AB 12 cd".
    app::InputScript script = ParseOk("1 tap menu/shop\n1 type  AB 12 cd  # the code\n1 dump-ui ui.json\n");
    script.NextFrame();
    auto tap = script.NextDue(1.0);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->kind, Kind::Tap);
    // The path field carries whatever text a step has: the element name of a tap, the text to
    // type, or the file name of a dump or screenshot.
    EXPECT_EQ(tap->path, "menu/shop");
    EXPECT_FALSE(script.NextDue(1.0)) << "the release comes in the next frame";
    script.NextFrame();
    // This event has no line in the script; the one tap line stands for both the press and the
    // release.
    EXPECT_EQ(script.NextDue(1.0)->kind, Kind::TapRelease);
    auto type = script.NextDue(1.0);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->kind, Kind::Type);
    EXPECT_EQ(type->path, "AB 12 cd") << "the rest of the line, inner spaces kept";
    auto dump = script.NextDue(1.0);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->kind, Kind::DumpUi);
    EXPECT_EQ(dump->path, "ui.json");
    EXPECT_TRUE(script.finished());
    auto internal = app::InputScript::Parse("1 taprelease");
    EXPECT_TRUE(std::holds_alternative<std::string>(internal)) << "the release is not a step of its own";
}

TEST(InputScript, MalformedLinesNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"press 1 2", "line 1: expected a time"},
        {"0.5 jump", "line 1: unknown step \"jump\""},
        {"0.5", "line 1: unknown step"},
        {"# ok\n0.5 press 1", "line 2: expected two numbers"},
        {"0.5 press 1 2 3", "line 1: expected two numbers"},
        {"0.5 resize 10 10", "line 1: expected a width and a height"},
        {"0.5 back now", "line 1: back takes no arguments"},
        {"1 back\n0.5 back", "line 2: time goes backwards"},
        {"-1 back", "line 1: expected a time"},
        {"0.5 screenshot", "line 1: expected one file name"},
        {"nan back", "line 1: expected a time"},
        {"inf back", "line 1: expected a time"},
        {"0.5 press nan 2", "line 1: expected two numbers"},
        {"0.5 dump-ui", "line 1: expected one file name after dump-ui"},
        {"0.5 tap", "line 1: expected one element name"},
        {"0.5 tap menu shop", "line 1: expected one element name"},
        {"0.5 type   # nothing", "line 1: expected the text to type"},
    };
    for (const auto& [text, message] : cases) {
        auto parsed = app::InputScript::Parse(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
        // with" check that leaves the rest of the message free.
        EXPECT_EQ(std::get<std::string>(parsed).rfind(message, 0), 0u) << std::get<std::string>(parsed);
    }
    auto missing = app::InputScript::Load("/no/such/script.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    // Reading this device does not come to an end, so Load has to refuse it by its file type
    // before it reads the contents.
    auto endless = app::InputScript::Load("/dev/zero");
    ASSERT_TRUE(std::holds_alternative<std::string>(endless));
    EXPECT_NE(std::get<std::string>(endless).find("not a regular file"), std::string::npos);
}

} // namespace
