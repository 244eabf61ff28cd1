/*
 * Drives the registry calls against a temporary settings folder and compares the files they leave
 * there with the expected text. The fixture points XDG_CONFIG_HOME at that folder before each
 * test, so keys do not land in the user's own settings. Write opens, sets and closes a key in one
 * call; tests that look at the handle or at error codes call the functions directly.
 */
#include "platform/system/Registry.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// The first part stands for no folder: this key is kept in Brellwick/Zindrel.conf.
constexpr const char* kGameKey = "Software\\Brellwick\\Zindrel";

// Settings under a folder of the test's own.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // Copied, since a later setenv may make getenv's pointer invalid.
        m_home = home != nullptr ? home : "";
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", m_home.c_str(), 1);
    }

    static LONG Write(const char* subKey, const char* name, DWORD value) {
        HKEY key = nullptr;
        LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr);
        if (result != ERROR_SUCCESS)
            return result;
        result = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value),
                                sizeof value);
        // Closed whether or not the value was set, and the caller gets the result of the set.
        RegCloseKey(key);
        return result;
    }

    test::TempDir m_dir;
    std::string m_home;
};

TEST_F(RegistryTest, KeepsValuesInAFileOfTheKeyUnderTheSettingsFolder) {
    ASSERT_EQ(ERROR_SUCCESS, Write(kGameKey, "Width", 640));
    ASSERT_EQ(ERROR_SUCCESS, Write(kGameKey, "Height", 480));
    // Height comes first though written second: the file is ordered by name.
    EXPECT_EQ("Height=480\nWidth=640\n", test::ReadFile(m_dir.File("Brellwick/Zindrel.conf")));

    // A key opened again reads what is there, and a new value replaces the old one alone.
    HKEY key = nullptr;
    // Zero is neither of the two dispositions, so a call that leaves it alone fails the check
    // below.
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kGameKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    DWORD width = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryDwordValue(key, "Width", &width));
    EXPECT_EQ(640u, width);
    const DWORD wider = 1024;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Width", 0, REG_DWORD,
                                            reinterpret_cast<const uint8_t*>(&wider), 4));
    RegCloseKey(key);
    EXPECT_EQ("Height=480\nWidth=1024\n", test::ReadFile(m_dir.File("Brellwick/Zindrel.conf")));
}

TEST_F(RegistryTest, UsesTheHomeConfigFolderWhenNoneIsSet) {
    unsetenv("XDG_CONFIG_HOME");
    // HOME must point to the test's folder too, or the fallback would write into the user's real
    // .config; TearDown puts it back.
    setenv("HOME", m_dir.Path().c_str(), 1);
    ASSERT_EQ(ERROR_SUCCESS, Write(kGameKey, "Width", 800));
    EXPECT_EQ("Width=800\n", test::ReadFile(m_dir.File(".config/Brellwick/Zindrel.conf")));
}

TEST_F(RegistryTest, AKeyWhoseFolderCannotBeMadeCannotBeOpened) {
    // A file where the folder should be: nothing can be made beneath it.
    test::WriteFile(m_dir.File("Brellwick"), "not a folder");
    HKEY key = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kGameKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ("not a folder", test::ReadFile(m_dir.File("Brellwick")));
}

TEST_F(RegistryTest, RefusesKeyNamesThatWouldLeaveTheSettingsFolder) {
    // In turn: a climb out with "..", an empty part, an empty name, no part after the first, and a
    // "." part.
    for (const char* name :
         {"Software\\..\\..\\escape", "Software\\\\x", "", "Software", "Software\\Brellwick\\."}) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, nullptr, 0,
                                                           KEY_ALL_ACCESS, nullptr, &key, nullptr))
            << name;
    }
}

TEST_F(RegistryTest, RefusesValuesItCannotKeep) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kGameKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const DWORD value = 1;
    const auto* data = reinterpret_cast<const uint8_t*>(&value);
    // A value is kept as a line name=number, so "=" or a line break in the name would make the
    // line read back as something else.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key, "a=b", 0, REG_DWORD, data, 4));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key, "line\n", 0, REG_DWORD, data, 4));
    // Only a REG_DWORD of exactly four bytes is accepted.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key, "Width", 0, 1, data, 4));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key, "Width", 0, REG_DWORD, data, 2));
    RegCloseKey(key);
}

} // namespace
