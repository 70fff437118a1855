#pragma once
// nlohmann/json's value type with its array and object, its parser and its
// writer, compiled once in the model library (json_instances.cpp) instead of
// instantiated and compiled again in every unit that uses a JSON value. The precompiled headers include this
// after nlohmann/json.hpp; a unit that includes the library without it still
// builds, with its own copy.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace json_instances {

// The inputs the code parses: std::string, character pointers (literals,
// string_view) and streams.
using StringInput = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
using PointerInput = nlohmann::detail::iterator_input_adapter<const char*>;
using StreamInput = nlohmann::detail::input_stream_adapter;

}  // namespace json_instances

// The lexer and parser of one input kind, with the two ways parse() builds a
// value (with and without a callback), declared (EXTERN = extern) or defined.
#define DOVRANE_JSON_PARSER_INSTANCES(EXTERN, Input)                                          \
    EXTERN template class nlohmann::detail::lexer<nlohmann::json, Input>;                     \
    EXTERN template class nlohmann::detail::parser<nlohmann::json, Input>;                    \
    EXTERN template bool nlohmann::detail::parser<nlohmann::json, Input>::sax_parse_internal( \
        nlohmann::detail::json_sax_dom_parser<nlohmann::json>*);                              \
    EXTERN template bool nlohmann::detail::parser<nlohmann::json, Input>::sax_parse_internal( \
        nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>*);

DOVRANE_JSON_PARSER_INSTANCES(extern, json_instances::StringInput)
DOVRANE_JSON_PARSER_INSTANCES(extern, json_instances::PointerInput)
DOVRANE_JSON_PARSER_INSTANCES(extern, json_instances::StreamInput)
extern template class nlohmann::detail::serializer<nlohmann::json>;
// The value's own members and its containers' members: an unoptimised unit
// (the tests) then emits none of them, and an optimised one only those it
// inlines.
extern template class nlohmann::basic_json<>;
extern template class std::vector<nlohmann::json>;
extern template class std::map<std::string, nlohmann::json, nlohmann::json::default_object_comparator_t>;
