#pragma once

// Walks a table of declared messages against what each must accept on the wire, written here a
// second time by hand: for every message the bytes of its arguments at chosen values, each
// argument at both ends of its range and just outside, a missing argument and an extra byte.
// Each case goes through the handler the layer registers for the declaration; a refused one must
// never reach it, an accepted one must reach it with the values that were sent, and the sender
// must write the same bytes for them and refuse the values outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/layer/MessageDeclaration.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

namespace netlayer::testing {

struct ExpectedArgument {
    enum class Type { Int, Bool, Text };
    Type type = Type::Int;
    // Int: the values; Text: the byte lengths.
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::int64_t multipleOf = 1;
    // A value accepted with every other argument at its own base value.
    std::int64_t base = 0;
};

inline ExpectedArgument IntIn(std::int64_t low, std::int64_t high, std::int64_t multipleOf = 1) {
    return {ExpectedArgument::Type::Int, low, high, multipleOf, low};
}
inline ExpectedArgument IntIn(std::int64_t low, std::int64_t high, std::int64_t multipleOf,
                              std::int64_t base) {
    return {ExpectedArgument::Type::Int, low, high, multipleOf, base};
}
inline ExpectedArgument AnyBool() {
    return {ExpectedArgument::Type::Bool, 0, 1, 1, 0};
}
inline ExpectedArgument TextOf(std::int64_t minBytes, std::int64_t maxBytes) {
    return {ExpectedArgument::Type::Text, minBytes, maxBytes, 1, minBytes};
}

struct ExpectedMessage {
    std::string_view name;
    MessageKind kind = MessageKind::Command;
    std::vector<ExpectedArgument> arguments;
};

// One argument's bytes as a peer might send them, written by hand (a Text's length as given,
// whatever its bytes; a Bool's byte as given).
inline void Encode(NetWriter& writer, const ExpectedArgument& argument, std::int64_t value,
                   bool validUtf8 = true) {
    switch (argument.type) {
        case ExpectedArgument::Type::Int:
            writer.WritePackedUInt32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
            return;
        case ExpectedArgument::Type::Bool:
            writer.WriteByte(static_cast<std::uint8_t>(value));
            return;
        case ExpectedArgument::Type::Text: {
            writer.WritePackedUInt32(static_cast<std::uint32_t>(value));
            for (std::int64_t i = 0; i < value; ++i)
                writer.WriteByte(validUtf8 ? 'a' : 0xFF);
            return;
        }
    }
}

struct WireCase {
    std::string what;
    std::vector<std::uint8_t> bytes;
    bool accepted = false;
    // For the sender: the argument set outside its range, and the value (Int only).
    int outsideArgument = -1;
    std::int64_t outsideValue = 0;
};

inline std::vector<std::uint8_t> Bytes(const NetWriter& writer) {
    return {writer.bytes().begin(), writer.bytes().end()};
}

// The arguments at their base values, one of them (`changed`) at `value` instead.
inline std::vector<std::uint8_t> EncodeAll(const std::vector<ExpectedArgument>& arguments,
                                           int changed = -1, std::int64_t value = 0,
                                           bool validUtf8 = true) {
    NetWriter writer;
    for (int i = 0; i < static_cast<int>(arguments.size()); ++i) {
        const ExpectedArgument& argument = arguments[std::size_t(i)];
        Encode(writer, argument, i == changed ? value : argument.base, i != changed || validUtf8);
    }
    return Bytes(writer);
}

inline std::vector<WireCase> CasesOf(const ExpectedMessage& message) {
    const auto& arguments = message.arguments;
    std::vector<WireCase> cases;
    cases.push_back({"every argument at its base", EncodeAll(arguments), true});
    // Missing: the message cut after each whole argument short of the last.
    NetWriter prefix;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        cases.push_back({"only " + std::to_string(i) + " arguments", Bytes(prefix), false});
        Encode(prefix, arguments[i], arguments[i].base);
    }
    std::vector<std::uint8_t> extra = EncodeAll(arguments);
    extra.push_back(0);
    cases.push_back({"an extra byte", extra, false});
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < static_cast<int>(arguments.size()); ++i) {
        const ExpectedArgument& a = arguments[std::size_t(i)];
        const std::string at = "argument " + std::to_string(i) + " = ";
        auto add = [&](std::int64_t value, bool accepted) {
            WireCase c{at + std::to_string(value), EncodeAll(arguments, i, value), accepted};
            if (!accepted && a.type == ExpectedArgument::Type::Int) {
                c.outsideArgument = i;
                c.outsideValue = value;
            }
            cases.push_back(std::move(c));
        };
        switch (a.type) {
            case ExpectedArgument::Type::Int:
                add(a.low, true);
                add(a.high, true);
                if (a.low > kMin) add(a.low - 1, false);
                if (a.high < kMax) add(a.high + 1, false);
                if (a.multipleOf > 1) add(a.low + 1, false);
                break;
            case ExpectedArgument::Type::Bool:
                add(0, true);
                add(1, true);
                add(2, false);
                break;
            case ExpectedArgument::Type::Text:
                add(a.low, true);
                add(a.high, true);
                if (a.low > 0) add(a.low - 1, false);
                add(a.high + 1, false);
                if (a.high > 0)
                    cases.push_back(
                        {at + "invalid UTF-8",
                         EncodeAll(arguments, i, std::max<std::int64_t>(a.low, 1), false), false});
                break;
        }
    }
    return cases;
}

// The declared values for one case: the bases with one argument outside.
template <typename Values, std::size_t... I>
Values ValuesWith(const std::vector<ExpectedArgument>& arguments, int changed, std::int64_t value,
                  std::index_sequence<I...>) {
    Values values;
    [[maybe_unused]] auto set = [&](auto& slot, std::size_t i) {
        using Slot = std::remove_reference_t<decltype(slot)>;
        const std::int64_t v = static_cast<int>(i) == changed ? value : arguments[i].base;
        if constexpr (std::is_same_v<Slot, std::string>) {
            slot.assign(std::size_t(v), 'a');
        } else {
            slot = static_cast<Slot>(v);
        }
    };
    (set(std::get<I>(values), I), ...);
    return values;
}

template <MessageKind Kind, typename... Args>
void CheckDeclaration(const MessageDeclaration<Kind, Args...>& declaration,
                      const ExpectedMessage& expected) {
    using Declaration = MessageDeclaration<Kind, Args...>;
    SCOPED_TRACE(std::string(declaration.name()));
    EXPECT_EQ(Declaration::kind, expected.kind);
    ASSERT_EQ(Declaration::argumentCount, expected.arguments.size()) << "arguments declared";
    for (const WireCase& c : CasesOf(expected)) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        std::vector<std::uint8_t> written;
        auto handler = DecodingHandler(declaration, [&](const typename Args::Value&... values) {
            ++calls;
            NetWriter writer;
            EXPECT_TRUE(declaration.Write(writer, values...));
            written = Bytes(writer);
        });
        NetReader reader(c.bytes);
        EXPECT_EQ(handler(reader), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(written, c.bytes) << "the values that arrived, sent again";
        } else {
            EXPECT_EQ(calls, 0) << "a refused message reached its handler";
            EXPECT_TRUE(reader.failed());
        }
        if (c.outsideArgument >= 0) {
            const auto values = ValuesWith<typename Declaration::Values>(
                expected.arguments, c.outsideArgument, c.outsideValue,
                std::index_sequence_for<Args...>{});
            NetWriter writer;
            const bool sent = std::apply(
                [&](const auto&... v) { return declaration.Write(writer, v...); }, values);
            EXPECT_FALSE(sent) << "the sender wrote a value outside";
            EXPECT_EQ(writer.size(), 0u);
        }
    }
}

// Every declaration of `all` (a tuple of them) meets its entry of `expected`, and every entry
// has its declaration; no two declarations of a kind share an id.
template <typename All>
void CheckDeclarations(const All& all, const std::vector<ExpectedMessage>& expected) {
    std::set<std::string_view> seen;
    std::set<std::pair<MessageKind, std::uint32_t>> ids;
    std::apply(
        [&](const auto&... declaration) {
            auto one = [&](const auto& s) {
                EXPECT_TRUE(seen.insert(s.name()).second) << s.name() << " declared twice";
                EXPECT_TRUE(ids.insert({s.kind, s.id()}).second) << s.name() << ": id taken";
                for (const ExpectedMessage& e : expected) {
                    if (e.name == s.name()) return CheckDeclaration(s, e);
                }
                ADD_FAILURE() << s.name() << " is declared but not expected";
            };
            (one(declaration), ...);
        },
        all);
    for (const ExpectedMessage& e : expected)
        EXPECT_TRUE(seen.contains(e.name)) << e.name << " is expected but not declared";
}

}  // namespace netlayer::testing
