// The kind rules every store shares, run against the memory store, the SQLite store, and the
// SQLite store read back after closing and reopening its file.
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace engine::store {
namespace {

// The two SQLite values differ only in what Reread() does.
enum class Backend { Memory, Sqlite, SqliteReopened };

// Tests write through Store() and read through what Reread() returns, so the same body checks live
// values on two backends and values read from disk on the third.
class KeyValueStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory)
            _store = std::make_unique<MemoryStore>();
        else
            OpenSqlite();
    }

    // Do not hold this reference across Reread(), which destroys the store on the reopened
    // backend.
    KeyValueStore& Store() { return *_store; }

    // Between writing and reading: the reopened backend closes the file and reads it back fresh.
    KeyValueStore& Reread() {
        if (GetParam() == Backend::SqliteReopened) {
            // The old store must close first: a second SqliteStore on a file still open finds it
            // in use and runs in memory, so the test would not be reading the file.
            _store.reset();
            OpenSqlite();
            // The cast holds because this backend only ever creates a SqliteStore. Opened, rather
            // than Created, shows that the existing file was read and not started anew.
            EXPECT_EQ(static_cast<SqliteStore&>(*_store).Report().status, StoreOpenStatus::Opened);
        }
        return *_store;
    }

private:
    void OpenSqlite() {
        auto sqlite = std::make_unique<SqliteStore>(_dir / "footfall.db");
        // A SqliteStore that cannot use its file falls back to memory and would still pass most
        // tests here, so this makes sure that a file is behind it.
        EXPECT_TRUE(sqlite->Persistent());
        _store = std::move(sqlite);
    }

    // Declared before the store, so the store is destroyed, and its file closed, before the folder
    // goes.
    testing::TempDir _dir;
    std::unique_ptr<KeyValueStore> _store;
};

TEST_P(KeyValueStoreTest, MissingKeysGiveTheDefault) {
    // Nothing has been written, so the reopened backend also shows that a store without entries is
    // a valid file.
    auto& s = Reread();
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_EQ(s.GetInt("Coins"), 0);
    EXPECT_EQ(s.GetInt("Coins", 7), 7);
    EXPECT_EQ(s.GetFloat("Coins"), 0.0f);
    EXPECT_EQ(s.GetFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("Coins"), "");
    EXPECT_EQ(s.GetString("Coins", "none"), "none");
}

// Each key holds one kind; reads of the other two kinds give their default, never a conversion.
TEST_P(KeyValueStoreTest, ReadsOfAnotherKindGiveTheDefault) {
    Store().SetInt("int", 3);
    Store().SetFloat("float", 2.0f);  // integral on purpose: must not come back as an integer
    Store().SetString("text", "4");   // numeric on purpose: must not be parsed
    auto& s = Reread();

    EXPECT_EQ(s.GetInt("int", -9), 3);
    // The default differs from the stored 3 in value, so a converted 3.0 could not pass for it.
    EXPECT_EQ(s.GetFloat("int", -9.5f), -9.5f);
    EXPECT_EQ(s.GetString("int", "d"), "d");

    EXPECT_EQ(s.GetFloat("float", -9.5f), 2.0f);
    EXPECT_EQ(s.GetInt("float", -9), -9);
    EXPECT_EQ(s.GetString("float", "d"), "d");

    EXPECT_EQ(s.GetString("text", "d"), "4");
    EXPECT_EQ(s.GetInt("text", -9), -9);
    EXPECT_EQ(s.GetFloat("text", -9.5f), -9.5f);

    // A key exists whatever its kind, even where a typed read gives the default.
    for (const char* key : {"int", "float", "text"}) EXPECT_TRUE(s.HasKey(key)) << key;
}

// "k" goes from integer to text, "m" from text to float, and "j" keeps its kind. Reading "k" as an
// integer afterwards gives the default -1, so the old value does not linger beside the new one.
TEST_P(KeyValueStoreTest, WritingReplacesValueAndKind) {
    Store().SetInt("k", 1);
    EXPECT_EQ(Store().GetInt("k"), 1);  // readable at once
    Store().SetString("k", "now text");
    Store().SetInt("j", 1);
    Store().SetInt("j", 2);
    Store().SetString("m", "text");
    Store().SetFloat("m", 0.25f);
    auto& s = Reread();
    EXPECT_EQ(s.GetString("k"), "now text");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetInt("j"), 2);
    EXPECT_EQ(s.GetFloat("m"), 0.25f);
    EXPECT_EQ(s.GetString("m", "d"), "d");
}

TEST_P(KeyValueStoreTest, KeysAreCaseSensitiveBytesAndTextIsKeptExactly) {
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and hold just "a".
    const std::string nul("a\0b", 3);
    Store().SetInt("Coins", 1);
    Store().SetInt("coins", 2);
    Store().SetInt("COINS", 3);
    Store().SetString("ключ 🎮", "日本語 ✓ 🎮 é");
    Store().SetString("empty", "");
    Store().SetString("", "empty key");
    Store().SetString(nul, nul);
    auto& s = Reread();
    EXPECT_EQ(s.GetInt("Coins"), 1);
    EXPECT_EQ(s.GetInt("coins"), 2);
    EXPECT_EQ(s.GetInt("COINS"), 3);
    EXPECT_FALSE(s.HasKey("cOins"));
    EXPECT_EQ(s.GetString("ключ 🎮"), "日本語 ✓ 🎮 é");
    EXPECT_EQ(s.GetString("empty", "default"), "");  // an empty text is a value, not absence
    EXPECT_EQ(s.GetString("", "d"), "empty key");
    EXPECT_EQ(s.GetString(nul), nul);
    // A key cut at its zero byte would have been stored as "a".
    EXPECT_FALSE(s.HasKey("a"));
}

TEST_P(KeyValueStoreTest, NumbersRoundTripBitForBit) {
    const int ints[] = {0, 2, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // Values that a detour through text or a careless comparison would lose: negative zero, a
    // fraction with no exact binary form, the smallest and largest magnitudes, infinity and NaN.
    const float floats[] = {-0.0f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 5; ++i) Store().SetInt("i" + std::to_string(i), ints[i]);
    for (int i = 0; i < 6; ++i) Store().SetFloat("f" + std::to_string(i), floats[i]);
    auto& s = Reread();
    // 12345 is not in either table, so a lost key cannot pass as a stored number.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.GetInt("i" + std::to_string(i), 12345), ints[i]) << i;
    // Stops before the NaN at index 5, which equals nothing, itself included, and is checked on
    // its own below.
    for (int i = 0; i < 5; ++i) {
        const float got = s.GetFloat("f" + std::to_string(i), 12345.0f);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f is true, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(s.GetFloat("f5", 1.0f)));
}

TEST_P(KeyValueStoreTest, DeletingRemovesKeys) {
    Store().SetInt("a", 1);
    Store().SetString("b", "x");
    Store().DeleteKey("a");
    // Deleting an absent key does nothing and is not an error.
    Store().DeleteKey("never there");
    EXPECT_FALSE(Store().HasKey("a"));
    Store().SetFloat("c", 1.0f);
    auto& s = Reread();
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", -1), -1);
    EXPECT_EQ(s.GetString("b"), "x");

    // The write after DeleteAll() shows that the store stays usable, and the second reread that
    // both the clearing and the new value were kept.
    s.DeleteAll();
    s.SetInt("after", 5);
    // From here only `t` may be used; on the reopened backend `s` refers to a destroyed store.
    auto& t = Reread();
    EXPECT_FALSE(t.HasKey("b"));
    EXPECT_FALSE(t.HasKey("c"));
    EXPECT_EQ(t.GetInt("after"), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened),
                         [](const auto& info) {
                             // These become part of the test names, so they must be unique and
                             // free of spaces and punctuation. The default branch covers the
                             // remaining backend and gives the function a result on every path.
                             switch (info.param) {
                                 case Backend::Memory: return "Memory";
                                 case Backend::Sqlite: return "Sqlite";
                                 default: return "SqliteReopened";
                             }
                         });

TEST(StoreCurrentTest, ScopesInstallAndRestoreTheCurrentStore) {
    KeyValueStore& fallback = Store::Current();
    // Compared by address at the end, to show that the very same store is back.
    MemoryStore outer, inner;
    {
        Store::Scope a(outer);
        {
            Store::Scope b(inner);
            Store::Current().SetInt("k", 1);
        }
        // Ending the inner scope brings back the store that was current when it began, not the
        // fallback.
        EXPECT_EQ(&Store::Current(), &outer);
        EXPECT_FALSE(outer.HasKey("k"));
    }
    EXPECT_EQ(&Store::Current(), &fallback);
    // A scope only chooses the current store; what was written stays in `inner` after it ends.
    EXPECT_EQ(inner.GetInt("k"), 1);
}

}  // namespace
}  // namespace engine::store
