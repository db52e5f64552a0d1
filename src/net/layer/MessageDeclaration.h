#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/layer/MessageArguments.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

namespace netlayer {

// The one declaration of a message: its kind, its name (a command's or remote call's id is the
// name's hash) and its arguments in wire order, each with its type and the values it may carry
// (args::Int, args::Bool, args::Text), and optionally a rule over several of them. Both ends use
// it: the sender writes exactly the declared arguments, typed, and the receiver's handler gets
// them decoded and checked, or never runs.
//
//   inline constexpr auto CmdSwapHoldItem =
//       DeclareCommand("CmdSwapHoldItem", args::Int{"number", 0, 1});
template <MessageKind Kind, typename... Args>
class MessageDeclaration final {
public:
    static constexpr MessageKind kind = Kind;
    static constexpr std::size_t argumentCount = sizeof...(Args);
    using Values = std::tuple<typename Args::Value...>;
    // A check of the arguments together, once each has passed its own.
    using Rule = bool (*)(typename Args::Value...);

    constexpr MessageDeclaration(std::string_view name, Args... arguments)
        : name_(name), arguments_(arguments...) {}

    constexpr std::string_view name() const { return name_; }
    // The id a command or remote call carries in its header.
    constexpr std::uint32_t id() const { return MessageIdOf(name_); }
    // The declared arguments and rule, for what checks decoded values against them.
    constexpr const std::tuple<Args...>& arguments() const { return arguments_; }
    constexpr Rule rule() const { return rule_; }
    // The same declaration with `rule` added.
    constexpr MessageDeclaration Where(Rule rule) const {
        MessageDeclaration with = *this;
        with.rule_ = rule;
        return with;
    }

    // Appends the arguments in their order and encodings. False, and nothing written, when the
    // receiver would refuse them: what goes out always reads back.
    bool Write(NetWriter& writer, const typename Args::Value&... values) const {
        NetWriter body;
        std::apply([&](const Args&... argument) { (argument.Write(body, values), ...); },
                   arguments_);
        NetReader check(body.bytes());
        if (!Read(check)) return false;
        writer.WriteBytes(body.bytes());
        return true;
    }

    // Reads the arguments up to the end of the message. Nothing (and the reader failed) when
    // one is missing, malformed or out of its range, when the rule refuses them, or when bytes
    // are left over.
    std::optional<Values> Read(NetReader& reader) const {
        Values values;
        bool valid = ReadEach(reader, values, std::index_sequence_for<Args...>{});
        if (valid && rule_) valid = std::apply(rule_, values);
        if (!valid || !reader.AtEndWithoutFailure()) {
            reader.Fail();
            return std::nullopt;
        }
        return values;
    }

private:
    template <std::size_t... I>
    bool ReadEach(NetReader& reader, Values& values, std::index_sequence<I...>) const {
        return (std::get<I>(arguments_).Read(reader, std::get<I>(values)) && ...);
    }

    std::string_view name_;
    std::tuple<Args...> arguments_;
    Rule rule_ = nullptr;
};

template <typename... Args>
using CommandDeclaration = MessageDeclaration<MessageKind::Command, Args...>;
template <typename... Args>
using RemoteCallDeclaration = MessageDeclaration<MessageKind::RemoteCall, Args...>;

template <typename... Args>
constexpr CommandDeclaration<Args...> DeclareCommand(std::string_view name, Args... arguments) {
    return {name, arguments...};
}

template <typename... Args>
constexpr RemoteCallDeclaration<Args...> DeclareRemoteCall(std::string_view name,
                                                           Args... arguments) {
    return {name, arguments...};
}

// One of the layer's own messages, told apart by its kind.
template <MessageKind Kind, typename... Args>
constexpr MessageDeclaration<Kind, Args...> DeclareLayerMessage(std::string_view name,
                                                                Args... arguments) {
    return {name, arguments...};
}

// The receiving handler of a declared message: decodes and checks the arguments, then calls
// `handle` with them. A message the declaration refuses never reaches `handle`. `handle` answers
// nothing, or false to refuse the message after all (a queue that is full).
template <MessageKind Kind, typename... Args, typename Handle>
std::function<bool(NetReader&)> DecodingHandler(
    const MessageDeclaration<Kind, Args...>& declaration, Handle handle) {
    return [declaration, handle = std::move(handle)](NetReader& reader) {
        std::optional<typename MessageDeclaration<Kind, Args...>::Values> values =
            declaration.Read(reader);
        if (!values) return false;
        return std::apply(
            [&](const typename Args::Value&... value) {
                if constexpr (std::is_void_v<std::invoke_result_t<
                                  const Handle&, const typename Args::Value&...>>) {
                    handle(value...);
                    return true;
                } else {
                    return static_cast<bool>(handle(value...));
                }
            },
            *values);
    };
}

}  // namespace netlayer
