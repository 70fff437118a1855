/*
 * Turns export jobs and their grades into JSON objects and reads such objects back over values
 * that are already there. The Read helpers that look up a key leave their target alone when it is
 * absent, and several add a message to the caller's errors list when the value does not fit.
 * ExportJobFromJson runs them in a set order, since the format and the burn-in spec depend on what
 * was read before. The writers go the other way, and ExportJobSettingsJson trims the full object
 * for comparison.
 */
#include "export/export_job_json.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "colour/grade_json.h"
#include "export/burnin/watermark_record.h"
#include "export/grade_text.h"

using nlohmann::json;

namespace {

// Pairs a JSON key with a pointer to the float member it belongs to, so one loop can read or write
// many fields through grade.*field.
struct FloatKey {
    const char* key;
    float GradingParams::*field;
};

// JobGradeFromJson and JobGradeToJson both walk this table, so a float added here is read and
// written alike. A key need not match its member: "temp" and "tint" go to white_balance_temp and
// white_balance_tint. After a key is renamed, the reader passes over values stored under the old
// one.
constexpr FloatKey kGradeFloats[] = {
    {"exposure", &GradingParams::exposure},      {"gamma", &GradingParams::gamma},
    {"contrast", &GradingParams::contrast},      {"brightness", &GradingParams::brightness},
    {"saturation", &GradingParams::saturation},  {"hue", &GradingParams::hue},
    {"in_black", &GradingParams::in_black},      {"in_white", &GradingParams::in_white},
    {"in_gamma", &GradingParams::in_gamma},      {"out_black", &GradingParams::out_black},
    {"out_white", &GradingParams::out_white},    {"temp", &GradingParams::white_balance_temp},
    {"tint", &GradingParams::white_balance_tint}};

// A grade number: a finite number or a boolean.
bool ReadGradeNumber(const json& value, const std::string& key, double& number, std::vector<std::string>& errors) {
    // true counts as 1.0 and false as 0.0, so a boolean can stand in for any number of the grade.
    if (value.is_boolean()) {
        number = value.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (!value.is_number()) {
        errors.push_back("cc: '" + key + "' must be a number, not " + value.type_name());
        return false;
    }
    number = value.get<double>();
    // The limit is float's because callers narrow the result: 1e39 is finite as a double but above
    // the float maximum of about 3.4e38, so it is refused. By now number already holds the refused
    // value, so callers must test the return value before using it.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        errors.push_back("cc: '" + key + "' must be a finite number");
        return false;
    }
    return true;
}

// Judges the three elements one by one: [1.0, "x", 0.5] sets the first and third value, keeps the
// old second one and adds one message.
void ReadGradeFloat3(const json& object, const char* key, std::array<float, 3>& values,
                     std::vector<std::string>& errors) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array() || found->size() != 3) return;
    for (std::size_t i = 0; i < 3; ++i) {
        double number = 0;
        if (ReadGradeNumber((*found)[i], key, number, errors)) values[i] = static_cast<float>(number);
    }
}

void ReadText(const json& object, const char* key, std::string& target) {
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) target = found->get<std::string>();
}

void ReadBool(const json& object, const char* key, bool& target) {
    const auto found = object.find(key);
    if (found != object.end() && found->is_boolean()) target = found->get<bool>();
}

// Number is deduced from the job's field, so the field's own type decides whether the range test
// and the cutting of fractions below apply.
template <typename Number>
void ReadNumber(const json& object, const char* key, Number& target) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return;
    const double value = found->get<double>();
    if (!std::isfinite(value)) return;
    // Casting a double that lies outside an integer type's range is undefined behaviour, so the
    // range is tested first: 3000000000 leaves an int32_t as it was. Inside the range the fraction
    // is dropped, so 2.7 is stored as 2.
    if constexpr (std::is_integral_v<Number>) {
        if (value < std::numeric_limits<Number>::min() || value > std::numeric_limits<Number>::max()) return;
    }
    target = static_cast<Number>(value);
}

using NameParser = bool (*)(const std::string&, int32_t&);

// For keys whose value is one word of a fixed set. An absent key is no error; a value that is not
// a string, or that parse refuses, adds the caller's message, which spells out the accepted words.
// parse is handed target itself, not a temporary.
void ReadName(const json& object, const char* key, NameParser parse, int32_t& target, const char* message,
              std::vector<std::string>& errors) {
    const auto found = object.find(key);
    if (found == object.end()) return;
    if (!found->is_string() || !parse(found->get<std::string>(), target)) errors.push_back(message);
}

void ReadSources(const json& object, ExportJob& job, std::vector<std::string>& errors) {
    const auto found = object.find("sources");
    if (found == object.end()) return;
    if (!found->is_array()) {
        errors.push_back("sources: an array of paths");
        return;
    }
    // Paths are appended, so sources the job already holds stay in front of the new ones. Elements
    // that are not strings are passed over without a message.
    for (const json& element : *found) {
        if (element.is_string()) job.sources.push_back(element.get<std::string>());
    }
}

// Accepts the grade in two forms, an object or one line of text, and both write into job.cc over
// the values it already has.
void ReadGrade(const json& object, ExportJob& job, std::vector<std::string>& errors) {
    const auto found = object.find("cc");
    if (found == object.end()) return;
    if (found->is_object()) {
        JobGradeFromJson(*found, job.cc, errors);
    } else if (found->is_string()) {
        for (const std::string& item : ParseGradeText(found->get<std::string>(), job.cc))
            errors.push_back("cc: unknown key '" + item + "'");
    } else {
        errors.push_back("cc: an object or a 'key=value,...' string");
    }
    // A grade given without a colour mode moves a job from source to custom colour. An explicit
    // "color" wins, even "source", and a job already set to another mode keeps it. ExportJobToJson
    // writes "cc" and "color" together, so reading its output back does not trigger this switch.
    if (job.color == kColorSource && !object.contains("color")) job.color = kColorCustom;
}

void ReadBurnIn(const json& object, ExportJob& job, std::vector<std::string>& errors) {
    if (const auto found = object.find("burn_in"); found != object.end()) {
        if (found->is_boolean()) {
            job.burn_in = found->get<bool>();
        } else if (found->is_object()) {
            std::vector<std::string> unknown;
            // The spec is emptied first, so slots the object does not name are not carried over
            // from the job's earlier spec.
            job.burn_in_spec = BurnInSpec::Empty();
            BurnInSpecFromJson(unknown, *found, job.burn_in_spec);
            for (const std::string& key : unknown) errors.push_back("burn_in: unknown key '" + key + "'");
            // Giving slots also turns the burn-in on, unlike "burn_in_spec" below, which stores
            // the slots and leaves job.burn_in as it is.
            job.burn_in = true;
            job.burn_in_spec_given = true;
        } else {
            errors.push_back("burn_in: true/false or an object of slots (top_left, bottom_right, ...)");
        }
    }
    // Read after "burn_in", so when both hold an object this spec replaces the other.
    // ExportJobToJson uses this pair of keys: the boolean under "burn_in" and the slots here.
    if (const auto found = object.find("burn_in_spec"); found != object.end()) {
        if (found->is_object()) {
            std::vector<std::string> unknown;
            job.burn_in_spec = BurnInSpec::Empty();
            BurnInSpecFromJson(unknown, *found, job.burn_in_spec);
            for (const std::string& key : unknown) errors.push_back("burn_in_spec: unknown key '" + key + "'");
            job.burn_in_spec_given = true;
        } else {
            errors.push_back("burn_in_spec: an object of slots");
        }
    }
}

void ReadWatermark(const json& object, ExportWatermark& mark, std::vector<std::string>& errors) {
    const auto found = object.find("watermark");
    // A null counts as absent: the job keeps its watermark and no message is added.
    if (found == object.end() || found->is_null()) return;
    for (std::string& message : ExportWatermarkFromJson(*found, mark)) errors.push_back(std::move(message));
}

void ReadKvbxKeys(const json& object, ExportJob& job, std::vector<std::string>& errors) {
    if (const auto found = object.find("temporal_gop"); found != object.end()) {
        // The JSON type is tested, not the value, so 4 is taken while 4.0, which the parser stores
        // as a float, gets the message.
        if (found->is_number_integer() || found->is_number_unsigned()) {
            ReadNumber(object, "temporal_gop", job.temporal_gop);
        } else {
            errors.push_back("temporal_gop: an integer (0 = off)");
        }
    }
    if (const auto found = object.find("bc6h"); found != object.end()) {
        if (found->is_boolean()) {
            job.bc6h = found->get<bool>();
        } else {
            errors.push_back("bc6h: true or false");
        }
    }
    if (const auto found = object.find("noise_floor"); found != object.end()) {
        if (found->is_number()) {
            ReadNumber(object, "noise_floor", job.noise_floor);
        } else if (found->is_string()) {
            const std::string text = found->get<std::string>();
            // The words map to numbers in the same field: "auto" is stored as -1 and "off" as 0.
            // Other text goes through atof, so "0.002" works like the number 0.002.
            job.noise_floor = text == "auto"  ? -1.0f
                              : text == "off" ? 0.0f
                                              : static_cast<float>(std::atof(text.c_str()));
        } else {
            errors.push_back("noise_floor: a number (linear sigma), 0 for off, or \"auto\"");
        }
    }
}

}  // namespace

// Lays a partial grade over a full one: {"gamma": 1.2} changes gamma and nothing else. A bad
// number adds its message and the remaining keys are still read.
void JobGradeFromJson(const json& object, GradingParams& grade, std::vector<std::string>& errors) {
    if (!object.is_object()) return;
    for (const FloatKey& entry : kGradeFloats) {
        const auto found = object.find(entry.key);
        double number = 0;
        if (found != object.end() && ReadGradeNumber(*found, entry.key, number, errors))
            grade.*entry.field = static_cast<float>(number);
    }
    ReadGradeFloat3(object, "rgb", grade.rgb, errors);
    ReadGradeFloat3(object, "offset", grade.offset, errors);
    if (object.contains("stages_off")) grade.stages_off = ReadStagesOff(object);
    // CurvesFromJson returns all four channels at once, whatever the object holds. Only channels
    // whose key is present are copied below; assigning the whole result would also replace curves
    // the object never mentions.
    const GradeCurves curves = CurvesFromJson(object, "");
    // The order must match the channel indices: 0 is master, then red, green and blue.
    const char* curve_keys[] = {"curve_master", "curve_r", "curve_g", "curve_b"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (object.contains(curve_keys[i])) grade.curves.channels[i] = curves.channels[i];
    }
    ReadHueRangesJson(object, grade.ranges, "");
    // Inside "cc" these two are integers of the grade. The keys of the same name at the top level
    // of a job are text and go to job.input_space and job.display_space instead.
    for (const char* key : {"input_space", "display_space"}) {
        const auto found = object.find(key);
        double number = 0;
        if (found != object.end() && ReadGradeNumber(*found, key, number, errors))
            (std::string_view(key) == "input_space" ? grade.input_space : grade.display_space) =
                static_cast<int32_t>(number);
    }
}

json JobGradeToJson(const GradingParams& grade) {
    json object = json::object();
    for (const FloatKey& entry : kGradeFloats) object[entry.key] = static_cast<double>(grade.*entry.field);
    // A braced list of three numbers becomes a JSON array; the library builds an object only when
    // every element is a pair that starts with a string.
    object["rgb"] = {static_cast<double>(grade.rgb[0]), static_cast<double>(grade.rgb[1]),
                     static_cast<double>(grade.rgb[2])};
    object["offset"] = {static_cast<double>(grade.offset[0]), static_cast<double>(grade.offset[1]),
                        static_cast<double>(grade.offset[2])};
    object["input_space"] = grade.input_space;
    object["display_space"] = grade.display_space;
    // The key appears only when a bit inside kGradeStageMask is set. For a reader an absent
    // "stages_off" means no change, not that every stage is switched on.
    if (grade.stages_off & kGradeStageMask) object["stages_off"] = StagesOffToJson(grade.stages_off);
    CurvesToJson(object, grade.curves, "");
    WriteHueRangesJson(object, grade.ranges, "");
    return object;
}

void ExportJobFromJson(const json& value, ExportJob& job, std::vector<std::string>& errors) {
    // A value that is not an object changes nothing and adds no message, so a caller that must
    // refuse it tests for that itself, as LoadPresetFile does.
    if (!value.is_object()) return;
    ReadText(value, "source", job.source);
    ReadSources(value, job, errors);
    ReadNumber(value, "in", job.in);
    ReadNumber(value, "out", job.out);
    ReadNumber(value, "step", job.step);
    ReadNumber(value, "proxy_scale", job.proxy_scale);
    ReadNumber(value, "resize_w", job.resize_w);
    ReadNumber(value, "resize_h", job.resize_h);
    ReadName(value, "color", ParseColorModeName, job.color, "color: source, viewer, clip or custom", errors);
    ReadGrade(value, job, errors);
    ReadText(value, "input_space", job.input_space);
    ReadText(value, "display_space", job.display_space);
    ReadText(value, "layer", job.layer);
    ReadBool(value, "all_layers", job.all_layers);
    ReadKvbxKeys(value, job, errors);
    ReadBurnIn(value, job, errors);
    ReadBool(value, "annotations", job.annotations);
    ReadWatermark(value, job.watermark, errors);
    // The flag records that the key was present, which tells an offset of 0 that was asked for
    // from one nobody gave.
    if (value.contains("frame_offset")) {
        ReadNumber(value, "frame_offset", job.frame_offset);
        job.frame_offset_given = true;
    }
    ReadText(value, "chroma", job.chroma);
    ReadBool(value, "hardware", job.hardware);
    ReadBool(value, "smart_tier", job.smart_tier);
    ReadText(value, "output", job.output);
    // A named format wins over the output path. FormatFromOutput works on the job itself, so
    // "output" has to be stored before this point. With neither key the job keeps its format.
    if (value.contains("format")) {
        ReadName(value, "format", ParseFormatName, job.format, "format: exr, dpx, tiff, jpg, png, kvbx, mov or mp4",
                 errors);
    } else if (value.contains("output")) {
        job.FormatFromOutput();
    }
    // Naming a start number ends automatic numbering, even when the number equals the one already
    // held. SaveExportPreset therefore drops the key for jobs that number automatically.
    if (value.contains("start_number")) {
        ReadNumber(value, "start_number", job.start_number);
        job.start_number_auto = false;
    }
    ReadNumber(value, "padding", job.padding);
    ReadText(value, "compression", job.compression);
    ReadNumber(value, "bit_depth", job.bit_depth);
    ReadNumber(value, "quality", job.quality);
    ReadName(value, "codec", ParseCodecName, job.codec,
             "codec: prores_proxy, prores_lt, prores_422, prores_hq, prores_4444, dnxhr_lb, dnxhr_sq, dnxhr_hq, "
             "dnxhr_hqx, dnxhr_444, h264, h265 or mjpeg",
             errors);
    ReadNumber(value, "crf", job.crf);
    ReadNumber(value, "bitrate_kbps", job.bitrate_kbps);
    ReadName(value, "audio", ParseAudioName, job.audio, "audio: none, pcm or aac", errors);
    ReadNumber(value, "fps", job.fps);
    ReadText(value, "preset", job.preset);
}

// Writes nearly every key even at its default, so reading the result over another job replaces
// those fields too. The flags start_number_auto and frame_offset_given have no key of their own:
// the reader derives them from the presence of "start_number" and "frame_offset". The identity
// fields are not written either.
json ExportJobToJson(const ExportJob& job) {
    json object = {{"source", job.source},
                   {"in", job.in},
                   {"out", job.out},
                   {"step", job.step},
                   {"proxy_scale", static_cast<double>(job.proxy_scale)},
                   {"resize_w", job.resize_w},
                   {"resize_h", job.resize_h},
                   {"color", ExportColorModeKey(job.color)},
                   {"cc", JobGradeToJson(job.cc)},
                   {"input_space", job.input_space},
                   {"display_space", job.display_space},
                   {"layer", job.layer},
                   {"all_layers", job.all_layers},
                   {"temporal_gop", job.temporal_gop},
                   {"bc6h", job.bc6h},
                   {"noise_floor", static_cast<double>(job.noise_floor)},
                   {"burn_in", job.burn_in},
                   {"burn_in_spec", BurnInSpecToJson(job.burn_in_spec)},
                   {"annotations", job.annotations},
                   {"watermark", ExportWatermarkToJson(job.watermark)},
                   {"frame_offset", job.frame_offset},
                   {"chroma", job.chroma},
                   {"hardware", job.hardware},
                   {"smart_tier", job.smart_tier},
                   {"output", job.output},
                   {"format", ExportFormatKey(job.format)},
                   {"start_number", job.start_number},
                   {"padding", job.padding},
                   {"compression", job.compression},
                   {"bit_depth", job.bit_depth},
                   {"quality", job.quality},
                   {"codec", ExportCodecKey(job.codec)},
                   {"crf", job.crf},
                   {"bitrate_kbps", job.bitrate_kbps},
                   {"audio", ExportAudioKey(job.audio)},
                   {"fps", job.fps},
                   {"preset", job.preset}};
    // Left out when empty, so a job with a single source has just "source".
    if (!job.sources.empty()) object["sources"] = job.sources;
    return object;
}

json ExportJobSettingsJson(const ExportJob& job) {
    json object = ExportJobToJson(job);
    // Erasing a key that is not there does nothing, which matters for "sources", since that one is
    // not always written.
    for (const char* key : {"source", "sources", "in", "out", "output", "preset", "watermark"}) object.erase(key);
    return object;
}

// Kept apart from ExportJobFromJson, which does not look at these keys: a caller that wants the
// identity filled from JSON has to call this as well.
void ReadExportIdentityKeys(const json& value, ExportJob& job) {
    if (!value.is_object()) return;
    ReadText(value, "recipient", job.identity.recipient);
    ReadText(value, "studio", job.identity.studio);
    ReadText(value, "session", job.identity.session);
}
