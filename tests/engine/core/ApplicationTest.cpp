/*
 * Checks that links, the clipboard and quit requests pass through Application's static calls to a
 * replaceable backend. Each test gets a fresh recording backend that writes into the fixture's
 * list.
 */
#include "engine/core/Application.h"

#include "engine/core/RecordingApplication.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetBackend(std::make_unique<engine::RecordingApplication>(opened));
    }
    void TearDown() override {
        // The backend holds a reference to opened, so it is removed before the fixture and its
        // list are destroyed.
        engine::Application::SetBackend(nullptr);
        // A request left set would fail the next check that expects none before Quit.
        engine::Application::ClearQuitRequest();
    }
    std::vector<std::string> opened;
};

TEST_F(ApplicationTest, OnlyMailAndHttpsLinksReachTheSystem) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The recording backend accepts every link, so false must come from Application itself:
    // schemes match in either case, but a bare scheme or a leading space is refused.
    const Case cases[] = {
        {"mailto:support@example.com?subject=Hello%20there", true},
        {"https://example.com/faq/ja", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"MailTo:a@b.c", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=app", false},
        {"https://", false},
        {"mailto:", false},
        {" https://example.com", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Without this, the second accepted link would count 2 instead of 1.
        opened.clear();
        EXPECT_EQ(engine::Application::OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(ApplicationTest, ClipboardAndQuitGoThroughTheBackend) {
    engine::Application::set_clipboard("ABCD-1234");
    EXPECT_EQ(engine::Application::clipboard(), "ABCD-1234");
    EXPECT_FALSE(engine::Application::quitRequested());
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ApplicationTest, WithoutABackendNothingOpens) {
    engine::Application::SetBackend(nullptr);
    EXPECT_FALSE(engine::Application::OpenURL("https://example.com"));
    EXPECT_EQ(engine::Application::clipboard(), "");
}

} // namespace
