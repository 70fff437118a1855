#include "model/json_instances.h"

DOVRANE_JSON_PARSER_INSTANCES(, json_instances::StringInput)
DOVRANE_JSON_PARSER_INSTANCES(, json_instances::PointerInput)
DOVRANE_JSON_PARSER_INSTANCES(, json_instances::StreamInput)
template class nlohmann::detail::serializer<nlohmann::json>;
