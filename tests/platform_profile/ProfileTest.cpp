// Initialization files through GetPrivateProfileStringA / IntA and
// WritePrivateProfileStringA, and the settings folder through GetEnvironmentVariableA.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vxprofileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_file = m_dir + "/game.ini";
    }
    void TearDown() override {
        std::remove(m_file.c_str());
        rmdir(m_dir.c_str());
    }
    void Write(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const char* section, const char* key, const char* fallback = "none") {
        char out[64];
        GetPrivateProfileStringA(section, key, fallback, out, sizeof(out), m_file.c_str());
        return out;
    }
    std::string m_dir, m_file;
};

// Names as a Windows program sees them: one string of null-ended names.
std::string Joined(const char* list, DWORD length) {
    std::string s(list, length);
    for (char& c : s)
        if (c == '\0') c = '|';
    return s;
}

TEST_F(Profile, ReadsValuesAsWindowsDoes) {
    Write("; a comment = not a key\n"
          "[Sound]\n"
          "  Volume =  80  \n"
          "volume=10\n"          // a second line of a key is never read
          "name=\"  quoted  \"\n"
          "single='x'\n"
          "half=\"open\n"
          "empty=\n"
          "[sound]\n"            // nor a second section of a name
          "muted=1\n"
          "[ display ]\r\n"
          "width=1024\r\n");
    struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"sound", "VOLUME", "80"},         // names ignore case, values lose their blanks
        {"sound", "name", "  quoted  "},   // matching quotes go, what they hold stays
        {"sound", "single", "x"},
        {"sound", "half", "\"open"},       // an unmatched quote stays
        {"sound", "empty", ""},
        {"sound", "muted", "none"},        // in the second [sound]: not seen
        {"display", "width", "1024"},      // blanks inside brackets, CRLF lines
        {"sound", "a comment", "none"},
        {"missing", "width", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;

    char out[8];
    // The default loses its trailing blanks; a value that does not fit is cut.
    EXPECT_EQ(GetPrivateProfileStringA("sound", "gone", "dflt  ", out, sizeof(out), m_file.c_str()), 4u);
    EXPECT_STREQ(out, "dflt");
    EXPECT_EQ(GetPrivateProfileStringA("sound", "name", "", out, 5, m_file.c_str()), 4u);
    EXPECT_STREQ(out, "  qu");

    EXPECT_EQ(GetPrivateProfileIntA("display", "width", 7, m_file.c_str()), 1024u);
    EXPECT_EQ(GetPrivateProfileIntA("display", "height", 7, m_file.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("sound", "single", 7, m_file.c_str()), 0u);  // not a number: 0
}

TEST_F(Profile, NumbersReadTheWayTheyStart) {
    Write("[n]\na=42\nb=-3\nc=12abc\nd= +5\n");
    EXPECT_EQ(GetPrivateProfileIntA("n", "a", 0, m_file.c_str()), 42u);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("n", "b", 0, m_file.c_str())), -3);
    EXPECT_EQ(GetPrivateProfileIntA("n", "c", 0, m_file.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("n", "d", 0, m_file.c_str()), 5u);
}

TEST_F(Profile, ListsSectionsAndKeysCutToTheBuffer) {
    Write("[keys]\nmute=M\nquit=ESCAPE\n[mouse]\nsensitivity=2\n");
    char out[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "x", out, sizeof(out), m_file.c_str());
    EXPECT_EQ(Joined(out, n + 1), "keys|mouse||");
    n = GetPrivateProfileStringA("KEYS", nullptr, "x", out, sizeof(out), m_file.c_str());
    EXPECT_EQ(Joined(out, n + 1), "mute|quit||");
    // Too small: the list is cut, ended by two nulls, and the size less two is answered.
    n = GetPrivateProfileStringA("keys", nullptr, "x", out, 8, m_file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(Joined(out, 8), "mute|q||");
    // Without a file there is nothing to list.
    n = GetPrivateProfileStringA(nullptr, nullptr, "x", out, sizeof(out), (m_dir + "/none.ini").c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(out[0], '\0');
}

TEST_F(Profile, WritesKeepEverythingElse) {
    // No file yet: it is made.
    EXPECT_TRUE(WritePrivateProfileStringA("sound", "volume", "50", m_file.c_str()));
    EXPECT_EQ(Read(), "[sound]\nvolume=50\n");

    Write("; mine\r\n[Sound]\r\nVolume = 80 ; loud\r\n\r\n[display]\r\nwidth=800\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("sound", "volume", "20", m_file.c_str()));   // replaced in place
    EXPECT_TRUE(WritePrivateProfileStringA("sound", "muted", "1", m_file.c_str()));     // end of its section
    EXPECT_TRUE(WritePrivateProfileStringA("world", "solid_city", "1", m_file.c_str())); // a new section
    EXPECT_EQ(Read(), "; mine\r\n[Sound]\r\nvolume=20\r\nmuted=1\r\n\r\n[display]\r\nwidth=800\r\n"
                      "[world]\r\nsolid_city=1\r\n");
    EXPECT_EQ(Get("sound", "muted"), "1");

    EXPECT_TRUE(WritePrivateProfileStringA("sound", "volume", nullptr, m_file.c_str()));  // the key goes
    EXPECT_TRUE(WritePrivateProfileStringA("display", nullptr, nullptr, m_file.c_str())); // the section goes
    EXPECT_EQ(Read(), "; mine\r\n[Sound]\r\nmuted=1\r\n\r\n[world]\r\nsolid_city=1\r\n");

    // A folder that does not exist is not made.
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", (m_dir + "/no/such.ini").c_str()));
}

TEST(Environment, AppDataIsTheUsersSettingsFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    unsetenv("APPDATA");
    char out[256];
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(GetEnvironmentVariableA("APPDATA", out, sizeof(out)), 8u);
    EXPECT_STREQ(out, "/tmp/cfg");
    EXPECT_EQ(GetEnvironmentVariableA("APPDATA", out, 4), 9u);  // too small: the size needed
    setenv("XDG_CONFIG_HOME", "relative", 1);                  // not absolute: ignored
    setenv("HOME", "/home/p", 1);
    GetEnvironmentVariableA("APPDATA", out, sizeof(out));
    EXPECT_STREQ(out, "/home/p/.config");
    EXPECT_EQ(GetEnvironmentVariableA("VARNEX_NO_SUCH_VARIABLE", out, sizeof(out)), 0u);
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
