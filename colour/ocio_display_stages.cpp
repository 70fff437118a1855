/*
 * Builds what the viewer needs to show one or two tracks through an OpenColorIO display and view:
 * GLSL stage texts with their LUTs, and a CPU twin that does the same work on float pixels. Each
 * track gets two processors, one from its own colour space into the one the grade works in, and
 * one from there to the display. Shader and twin are made from the same pair, so they describe the
 * same transform. BuildOcioDisplayStages makes the whole set and MakeOcioTwinForInput the twin
 * alone; both check the request first and turn exceptions into error texts.
 */
#include "colour/ocio_display_stages.h"

#include <chrono>
#include <mutex>

#include "colour/ocio_config_handle.h"
#include "colour/ocio_error_text.h"

namespace OCIO = OCIO_NAMESPACE;

namespace {

// OpenColorIO 2.1 reads its optimisation setting from the environment into
// one string of its own each time it optimises a processor, unguarded: two
// threads optimising at once (the view's builder and the row cards' regrade)
// write that string together. Every optimisation here takes this lock.
std::mutex& OptimisationMutex() {
    static std::mutex mutex;
    return mutex;
}

OCIO::ConstCPUProcessorRcPtr OptimisedForCpu(const OCIO::ConstProcessorRcPtr& processor) {
    // A track without an input processor is allowed and gives a twin without an input step.
    if (!processor) return nullptr;
    std::lock_guard lock(OptimisationMutex());
    return processor->getDefaultCPUProcessor();
}

OCIO::ConstGPUProcessorRcPtr OptimisedForGpu(const OCIO::ConstProcessorRcPtr& processor) {
    // There is no null test here, unlike the CPU version: BuildTrack skips a missing input, and an
    // output processor is always made.
    std::lock_guard lock(OptimisationMutex());
    return processor->getDefaultGPUProcessor();
}

constexpr char kUnitSeparator = '\x1f';
constexpr const char* kAcescgToAces2065 = "ACEScg_to_ACES2065-1";

// Depends on the order of the list, so the variables must arrive sorted for equal sets to give
// equal keys. SHOT sh010 and TASK comp give `SHOT=sh010;TASK=comp;`.
std::string ContextVarsKey(const OcioContextVars& vars) {
    std::string key;
    for (const auto& [name, value] : vars) key += name + "=" + value + ";";
    return key;
}

// `input` is null when the track names no colour space and the viewer's built-in conversion is to
// do that step; `output` is always set by MakeTrackProcessors.
struct TrackProcessors {
    OCIO::ConstProcessorRcPtr input;
    OCIO::ConstProcessorRcPtr output;
};

// Starts from an empty context, so the search paths and working folder have to be copied over, or
// relative LUT paths would no longer resolve. The configuration itself is shared and const and is
// left as it is.
OCIO::ContextRcPtr MakeOcioContext(const OCIO::Config& config, const OcioContextVars& vars) {
    OCIO::ConstContextRcPtr current = config.getCurrentContext();
    OCIO::ContextRcPtr context = OCIO::Context::Create();
    for (int i = 0; i < current->getNumSearchPaths(); ++i) context->addSearchPath(current->getSearchPath(i));
    context->setWorkingDir(current->getWorkingDir());
    // The process environment never reaches a view: only the configuration's
    // declared variables and the clip's own.
    context->setEnvironmentMode(OCIO::ENV_ENVIRONMENT_LOAD_PREDEFINED);
    for (int i = 0; i < config.getNumEnvironmentVars(); ++i) {
        const char* name = config.getEnvironmentVarNameByIndex(i);
        const char* fallback = config.getEnvironmentVarDefault(name);
        context->setStringVar(name, fallback ? fallback : "");
    }
    // Set after the defaults so that the clip wins: if the configuration declares SHOT as `sh000`
    // and the row says `sh010`, paths resolve with `sh010`.
    for (const auto& [name, value] : vars) context->setStringVar(name.c_str(), value.c_str());
    return context;
}

OCIO::BuiltinTransformRcPtr AcescgToAces2065(OCIO::TransformDirection direction) {
    OCIO::BuiltinTransformRcPtr builtin = OCIO::BuiltinTransform::Create();
    builtin->setStyle(kAcescgToAces2065);
    builtin->setDirection(direction);
    return builtin;
}

// When join_aces2065 is set, the join space is ACES2065-1 while the grade works in ACEScg, so the
// inverse step is appended after the conversion. MakeOutputProcessor begins with the forward step
// to undo it; the two must change together.
OCIO::ConstProcessorRcPtr MakeInputProcessor(const OCIO::Config& config, const OCIO::ConstContextRcPtr& context,
                                             const OcioViewSpec& spec, const OcioTrackInput& input) {
    OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    OCIO::ColorSpaceTransformRcPtr to_join = OCIO::ColorSpaceTransform::Create();
    to_join->setSrc(input.space.c_str());
    to_join->setDst(spec.join_space.c_str());
    group->appendTransform(to_join);
    if (spec.join_aces2065) group->appendTransform(AcescgToAces2065(OCIO::TRANSFORM_DIR_INVERSE));
    return config.getProcessor(context, group, OCIO::TRANSFORM_DIR_FORWARD);
}

// Adds nothing for an empty path, so callers need not test it. It has to be the last transform
// appended, because the LUT is meant for the values the view puts out.
void AppendViewLut(OCIO::GroupTransform& group, const OcioViewSpec& spec) {
    if (spec.cube_path.empty()) return;
    OCIO::FileTransformRcPtr cube = OCIO::FileTransform::Create();
    cube->setSrc(spec.cube_path.c_str());
    cube->setInterpolation(OCIO::INTERP_LINEAR);
    group.appendTransform(cube);
}

OCIO::ConstProcessorRcPtr MakeOutputProcessor(const OCIO::Config& config, const OCIO::ConstContextRcPtr& context,
                                              const OcioViewSpec& spec) {
    OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (spec.join_aces2065) group->appendTransform(AcescgToAces2065(OCIO::TRANSFORM_DIR_FORWARD));
    if (!spec.look.empty()) {
        // Source and destination are both the join space, so the look hands on values in the space
        // the display transform below expects.
        OCIO::LookTransformRcPtr look = OCIO::LookTransform::Create();
        look->setSrc(spec.join_space.c_str());
        look->setDst(spec.join_space.c_str());
        look->setLooks(spec.look.c_str());
        group->appendTransform(look);
    }
    OCIO::DisplayViewTransformRcPtr display = OCIO::DisplayViewTransform::Create();
    display->setSrc(spec.join_space.c_str());
    display->setDisplay(spec.display.c_str());
    display->setView(spec.view.c_str());
    // A chosen look takes the place of those the view carries; without the bypass both would be
    // applied.
    display->setLooksBypass(!spec.look.empty());
    group->appendTransform(display);
    AppendViewLut(*group, spec);
    return config.getProcessor(context, group, OCIO::TRANSFORM_DIR_FORWARD);
}

// Only the .cube put on top of the view: nothing of the configuration.
OCIO::ConstProcessorRcPtr MakeViewLutProcessor(const OCIO::Config& config, const OCIO::ConstContextRcPtr& context,
                                               const OcioViewSpec& spec) {
    // With no .cube the group stays empty, which makes the processor an identity.
    OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    AppendViewLut(*group, spec);
    return config.getProcessor(context, group, OCIO::TRANSFORM_DIR_FORWARD);
}

// A view whose colour space holds data (ID passes, normals, "Raw") shows the
// values as they are stored, as OpenColorIO passes them through such a view.
bool ViewShowsData(const OCIO::Config& config, const OcioViewSpec& spec) {
    // The name may be null or match no colour space; either way the view counts as one that does
    // not hold data.
    const char* name = config.getDisplayViewColorSpaceName(spec.display.c_str(), spec.view.c_str());
    const OCIO::ConstColorSpaceRcPtr space = name != nullptr ? config.getColorSpace(name) : nullptr;
    return space != nullptr && space->isData();
}

TrackProcessors MakeTrackProcessors(const OCIO::Config& config, const OcioViewSpec& spec, const OcioTrackInput& input) {
    OCIO::ConstContextRcPtr context = MakeOcioContext(config, input.vars);
    TrackProcessors processors;
    // A data view is the identity: neither the join into the working space
    // nor its way back (the step into ACES2065-1, the look, the display) may
    // touch the stored values, which OpenColorIO's own display view passes
    // on unchanged. The input stage stands in for the viewer's built-in
    // conversion too.
    if (ViewShowsData(config, spec)) {
        // An empty group is used and not a null processor, since null would hand the input step
        // back to the viewer's conversion and change the stored values.
        processors.input = config.getProcessor(context, OCIO::GroupTransform::Create(), OCIO::TRANSFORM_DIR_FORWARD);
        processors.output = MakeViewLutProcessor(config, context, spec);
        return processors;
    }
    if (!input.space.empty()) processors.input = MakeInputProcessor(config, context, spec, input);
    processors.output = MakeOutputProcessor(config, context, spec);
    return processors;
}

// The CPU side of a view, working in place on RGBA floats. It holds only const processors, which
// are optimised before it is made, so applying them does not need the optimisation lock.
class OcioTwin final : public ColorTwin {
public:
    OcioTwin(OCIO::ConstCPUProcessorRcPtr input, OCIO::ConstCPUProcessorRcPtr output)
        : input_(std::move(input)), output_(std::move(output)) {}
    bool HasInput() const override { return input_ != nullptr; }
    void ApplyInput(float* rgba, std::size_t pixels) const override { Apply(input_, rgba, pixels); }
    void ApplyOutput(float* rgba, std::size_t pixels) const override { Apply(output_, rgba, pixels); }

private:
    static void Apply(const OCIO::ConstCPUProcessorRcPtr& processor, float* rgba, std::size_t pixels) {
        if (!processor || pixels == 0) return;
        // The pixels are described as one row of the given length with 4 channels: 1920 pixels
        // take 7680 floats. A missing processor leaves the buffer unchanged.
        OCIO::PackedImageDesc image(rgba, static_cast<long>(pixels), 1, 4);
        processor->apply(image);
    }

    OCIO::ConstCPUProcessorRcPtr input_;
    OCIO::ConstCPUProcessorRcPtr output_;
};

ColorTwinPtr MakeOcioTwin(const TrackProcessors& processors) {
    return std::make_shared<const OcioTwin>(OptimisedForCpu(processors.input), OptimisedForCpu(processors.output));
}

// The sampler's dimensions as the stage text declares it.
int DeclaredDimensions(const std::string& text, const std::string& sampler, int fallback) {
    // The text is asked because the size alone does not settle it: a LUT 1024 wide and 1 high may
    // be declared sampler1D or sampler2D, and the texture has to be bound as the shader declares
    // it.
    if (text.find("sampler1D " + sampler) != std::string::npos) return 1;
    if (text.find("sampler3D " + sampler) != std::string::npos) return 3;
    if (text.find("sampler2D " + sampler) != std::string::npos) return 2;
    return fallback;
}

// Copies the values out, as the pointers belong to the shader description, which is gone once
// ReadOcioShaderDesc returns. LUTs are appended to those of earlier stages, and a failure leaves
// the ones already added in the list.
bool ReadLuts(const OCIO::GpuShaderDesc& shader, const std::string& text, std::vector<OcioLutData>& luts,
              std::string& error) {
    for (unsigned i = 0; i < shader.getNumTextures(); ++i) {
        const char* texture_name = nullptr;
        const char* sampler = nullptr;
        unsigned width = 0, height = 0;
        OCIO::GpuShaderDesc::TextureType channel = OCIO::GpuShaderDesc::TEXTURE_RGB_CHANNEL;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        shader.getTexture(i, texture_name, sampler, width, height, channel, interpolation);
        const float* values = nullptr;
        shader.getTextureValues(i, values);
        OcioLutData lut;
        lut.sampler = sampler ? sampler : "";
        lut.width = width;
        // A height of 0 or 1 both mean a single row; taking 0 as it is would make the count zero
        // and refuse the LUT.
        lut.height = height < 2 ? 1 : height;
        lut.single_channel = channel == OCIO::GpuShaderDesc::TEXTURE_RED_CHANNEL;
        lut.linear = interpolation != OCIO::INTERP_NEAREST;
        lut.dimensions = DeclaredDimensions(text, lut.sampler, lut.height == 1 ? 1 : 2);
        // Widened to size_t before multiplying. A 1024 by 2 table holds 2048 floats with one
        // channel and 6144 with three.
        const std::size_t count = std::size_t{lut.width} * lut.height * (lut.single_channel ? 1 : 3);
        if (values == nullptr || count == 0) {
            error = "a LUT of the view is empty";
            return false;
        }
        lut.values.assign(values, values + count);
        luts.push_back(std::move(lut));
    }
    for (unsigned i = 0; i < shader.getNum3DTextures(); ++i) {
        const char* texture_name = nullptr;
        const char* sampler = nullptr;
        unsigned edge = 0;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        shader.get3DTexture(i, texture_name, sampler, edge, interpolation);
        const float* values = nullptr;
        shader.get3DTextureValues(i, values);
        // The cube has three channels per entry: an edge of 33 gives 35937 entries and 107811
        // floats.
        const std::size_t count = std::size_t{edge} * edge * edge * 3;
        if (values == nullptr || count == 0) {
            error = "a 3D LUT of the view is empty";
            return false;
        }
        OcioLutData lut;
        lut.sampler = sampler ? sampler : "";
        lut.dimensions = 3;
        lut.width = lut.height = edge;
        lut.linear = interpolation != OCIO::INTERP_NEAREST;
        lut.values.assign(values, values + count);
        luts.push_back(std::move(lut));
    }
    return true;
}

bool ReadOcioShaderDesc(const OCIO::ConstProcessorRcPtr& processor, const char* function, const char* prefix,
                        OcioStageText& stage, std::vector<OcioLutData>& luts, std::string& error) {
    OCIO::GpuShaderDescRcPtr shader = OCIO::GpuShaderDesc::CreateShaderDesc();
    shader->setLanguage(OCIO::GPU_LANGUAGE_GLSL_1_3);
    shader->setFunctionName(function);
    // All stages share one list of LUTs and may end up in one shader program, so each needs its
    // own function name and resource prefix to keep its names from clashing.
    shader->setResourcePrefix(prefix);
    OptimisedForGpu(processor)->extractGpuShaderInfo(shader);
    // A uniform would have to be given a value at draw time, which is not done, so such a view is
    // refused instead of drawn with an unset parameter.
    if (shader->getNumUniforms() > 0) {
        error = "the view asks for live parameters the player does not set";
        return false;
    }
    const std::string text = shader->getShaderText() ? shader->getShaderText() : "";
    // Read before `stage` is assigned, so a stage whose LUTs fail stays empty.
    if (!ReadLuts(*shader, text, luts, error)) return false;
    stage = OcioStageText{text, function};
    return true;
}

std::string CacheIdOf(const OCIO::ConstProcessorRcPtr& processor) {
    return processor ? processor->getCacheID() : "builtin";
}

// Reads one track's two stages; false with the state's error set.
bool BuildTrack(const OCIO::Config& config, const OcioViewSpec& spec, const OcioTrackInput& input, bool track_b,
                OcioViewState& state, ColorTwinPtr& twin) {
    // Exceptions from here on are left to BuildOcioDisplayStages. A null input is skipped without
    // an error and leaves its stage text empty.
    const TrackProcessors processors = MakeTrackProcessors(config, spec, input);
    if (processors.input && !ReadOcioShaderDesc(processors.input, track_b ? "OcioStageInB" : "OcioStageInA",
                                                track_b ? "ocio_inb_" : "ocio_ina_",
                                                state.stages[track_b ? kOcioInB : kOcioInA], state.luts, state.error))
        return false;
    if (!ReadOcioShaderDesc(processors.output, track_b ? "OcioStageOutB" : "OcioStageOutA",
                            track_b ? "ocio_outb_" : "ocio_outa_", state.stages[track_b ? kOcioOutB : kOcioOutA],
                            state.luts, state.error))
        return false;
    twin = MakeOcioTwin(processors);
    // The id is made from the processors and not from the names in the spec, so two specs that
    // lead to the same processors share it. A track without an input contributes `builtin|` and
    // its output's id; a compared track follows after `|B|`.
    if (track_b) state.program_id += "|B|";
    state.program_id += CacheIdOf(processors.input) + "|" + CacheIdOf(processors.output);
    return true;
}

}  // namespace

// The separator after each part keeps neighbours apart, so display `ab` with view `c` differs from
// `a` with `bc`. The generation is part of the key, so stages built before a configuration change
// no longer match. Track B counts only while it is compared; otherwise changes to it leave the key
// as it was.
std::string OcioViewSpec::Key() const {
    std::string key;
    for (const std::string& part : {std::to_string(config_generation), display, view, look, cube_path, a.space})
        key += part + kUnitSeparator;
    key += ContextVarsKey(a.vars);
    if (b_compared)
        key +=
            std::string(1, kUnitSeparator) + "B" + kUnitSeparator + b.space + kUnitSeparator + ContextVarsKey(b.vars);
    return key;
}

// Both builders call this before touching the configuration: it is what makes it valid for them to
// dereference the handle and to use the join space, display and view without testing them again.
std::string CheckOcioDisplayRequest(const OcioHandlePtr& handle, const OcioViewSpec& spec) {
    if (!handle || !handle->config) return "no OCIO config";
    if (spec.join_space.empty()) return "the OCIO config has no ACEScg nor ACES2065-1 space to join the grade to";
    if (spec.display.empty() || spec.view.empty()) return "the OCIO config has no display and view";
    if (spec.cube_path.find_first_of("$%") != std::string::npos)
        return "the .cube's path has a '$' or a '%', which OCIO reads as a variable: rename its folder or file to use "
               "it";
    return {};
}

OcioViewState BuildOcioDisplayStages(const OcioHandlePtr& handle, const OcioViewSpec& spec) {
    OcioViewState state;
    state.key = spec.Key();
    state.config_generation = spec.config_generation;
    // A steady clock, so that setting the system time during a build cannot distort the duration.
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed_ms = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    };
    state.error = CheckOcioDisplayRequest(handle, spec);
    if (!state.error.empty()) return state;
    try {
        const OCIO::Config& config = *handle->config;
        // A failure in track A ends the build before B is tried. `ok` is set only after every
        // wanted track is complete, so stages and LUTs may be partly filled while it is false.
        if (!BuildTrack(config, spec, spec.a, false, state, state.twin_a)) return state;
        if (spec.b_compared && !BuildTrack(config, spec, spec.b, true, state, state.twin_b)) return state;
        state.ok = true;
    } catch (const std::exception& error) {
        // The library's full message is kept beside the shortened one meant for display.
        state.raw_error = error.what();
        state.error = ShortOcioErrorText(state.raw_error);
        state.ok = false;
    }
    state.build_ms = elapsed_ms();
    return state;
}

// Takes the join space, look, display and .cube from the spec but the colour space and variables
// from `input`, so another clip can be shown through the same view. No shader text is made.
// `error` is empty on success and says why when null is returned.
ColorTwinPtr MakeOcioTwinForInput(const OcioHandlePtr& handle, const OcioViewSpec& spec, const OcioTrackInput& input,
                                  std::string& error) {
    error = CheckOcioDisplayRequest(handle, spec);
    if (!error.empty()) return nullptr;
    try {
        return MakeOcioTwin(MakeTrackProcessors(*handle->config, spec, input));
    } catch (const std::exception& thrown) {
        error = ShortOcioErrorText(thrown.what());
        return nullptr;
    }
}
