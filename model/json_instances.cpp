/*
 * Emits the single compiled copy that the header's extern declarations refer to; the empty first
 * macro argument turns each declaration into a definition.
 */
#include "model/json_instances.h"

DOVRANE_JSON_PARSER_INSTANCES(, json_instances::StringInput)
DOVRANE_JSON_PARSER_INSTANCES(, json_instances::PointerInput)
DOVRANE_JSON_PARSER_INSTANCES(, json_instances::StreamInput)
template class nlohmann::detail::serializer<nlohmann::json>;
template class nlohmann::basic_json<>;
template class std::vector<nlohmann::json>;
template class std::map<std::string, nlohmann::json, nlohmann::json::default_object_comparator_t>;
