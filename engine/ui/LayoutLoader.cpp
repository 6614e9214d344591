/*
 * Turns layout JSON into a node tree or a timeline. A requested name becomes a path under
 * "layouts/"; its text is parsed, or matched to a cached parse, checked, and handed to a
 * LayoutBuild made for that request. The build walks entries top-down and keeps stacks of open
 * files, node names and callback providers, which warnings and callback binding read, so pushes
 * and pops must stay paired. Values point into the parsed document, which callers hold until the
 * walk ends. A bad property is logged and skipped, while an entry that yields no node makes the
 * whole tree null.
 */
#include "engine/ui/LayoutLoader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/LayoutBuild.h"
#include "engine/ui/WidgetCallbackProvider.h"

namespace eng {
namespace ui {

namespace {

constexpr const char* kFormat = "eng-layout";
// Compared for equality, so a file with a lower or a higher number is refused.
constexpr int kVersion = 1;
constexpr const char* kDataFolder = "layouts/";
constexpr const char* kDataExtension = ".json";

// A usable layout file: its text and the document parsed from it.
struct ParsedFile {
  // Kept beside the document so the next read can be compared with it, byte for byte, to decide
  // whether `doc` still holds.
  std::string text;
  rapidjson::Document doc;
};
using ParsedPtr = std::shared_ptr<const ParsedFile>;

// Usable layout files parsed so far, by full path. A file is read each time it is asked for
// and parsed again only when its text changed: a layout built many times (one per card)
// is parsed once.
std::unordered_map<std::string, ParsedPtr>& parsedFiles() {
  // Allocated once and not freed, so the map still exists for code that runs while the process
  // ends.
  static auto* parsed = new std::unordered_map<std::string, ParsedPtr>();
  return *parsed;
}

// Checks a parsed layout file; false (logged) when it cannot be used.
bool checkDocument(const std::string& file, const std::string& dataFile, const rapidjson::Document& doc) {
  // The order of the checks matters: a failed parse leaves no usable value, and FindMember may
  // only be called on an object, so both cases must return before the members are looked up.
  if (doc.HasParseError()) {
    eng::log("layout \"%s\": malformed JSON in \"%s\" at byte %zu: %s", file.c_str(),
             dataFile.c_str(), doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
  }
  if (!doc.IsObject()) {
    eng::log("layout \"%s\": \"%s\" is not a JSON object", file.c_str(), dataFile.c_str());
    return false;
  }
  auto format = doc.FindMember("format");
  if (format == doc.MemberEnd() || !format->value.IsString() ||
      std::strcmp(format->value.GetString(), kFormat) != 0) {
    eng::log("layout \"%s\": \"format\" must be \"%s\"", file.c_str(), kFormat);
    return false;
  }
  auto version = doc.FindMember("version");
  // IsInt comes before GetInt, which needs an integer. A quoted "1" or a 1.0 is refused here as
  // well, since neither is stored as an integer.
  if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kVersion) {
    eng::log("layout \"%s\": unsupported \"version\" (this loader reads %d)", file.c_str(), kVersion);
    return false;
  }
  return true;
}

// Reads and checks a layout file; null (logged) when it cannot be used.
ParsedPtr loadDocument(const std::string& file) {
  const std::string dataFile = LayoutLoader::dataFileFor(file);
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(dataFile);
  if (fullPath.empty()) {
    eng::log("layout \"%s\": file \"%s\" not found", file.c_str(), dataFile.c_str());
    return nullptr;
  }
  // The text is read even when the file is already parsed, because its content is what tells
  // whether the cached document is current.
  std::string text = files->getDataFromFile(fullPath);
  auto& parsed = parsedFiles();
  if (auto known = parsed.find(fullPath); known != parsed.end() && known->second->text == text) {
    return known->second;
  }
  // The outdated parse goes before the new text is judged, so a file that has become unusable
  // gives null rather than its earlier content. A build still walking the old document keeps it
  // through its own ParsedPtr.
  parsed.erase(fullPath);
  auto made = std::make_shared<ParsedFile>();
  made->text = std::move(text);
  // Layout files may hold comments and trailing commas, which plain JSON forbids. Iterative
  // parsing keeps deeply nested input off the call stack. Empty text is a parse error, so
  // checkDocument reports it as malformed.
  made->doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                  rapidjson::kParseIterativeFlag>(made->text.data(), made->text.size());
  // An unusable document is not cached, so the next request parses it again and logs the reason
  // again.
  if (!checkDocument(file, dataFile, made->doc)) return nullptr;
  parsed.emplace(fullPath, made);
  return made;
}

// The root entry of a usable layout file (kept alive by `parsed`); null (logged) otherwise.
const rapidjson::Value* loadRoot(const std::string& file, ParsedPtr& parsed) {
  // The caller's pointer receives the document because the returned value lives inside it:
  // dropping `parsed` would leave the root dangling once the cache lets go too.
  parsed = loadDocument(file);
  if (!parsed) return nullptr;
  const rapidjson::Document& doc = parsed->doc;
  auto root = doc.FindMember("root");
  if (root == doc.MemberEnd() || !root->value.IsObject()) {
    eng::log("layout \"%s\": \"root\" must be an object", file.c_str());
    return nullptr;
  }
  return &root->value;
}

}  // namespace

LayoutLoader* LayoutLoader::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static LayoutLoader* instance = new LayoutLoader();
  return instance;
}

std::string LayoutLoader::dataFileFor(const std::string& file) {
  std::string stem = file;
  const size_t slash = stem.find_last_of('/');
  const size_t dot = stem.find_last_of('.');
  // A dot counts as an extension only after the last slash: "menu/Main.csb" gives
  // "layouts/menu/Main.json", while in "v1.2/Main" the dot belongs to the folder and the result is
  // "layouts/v1.2/Main.json".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
  return kDataFolder + stem + kDataExtension;
}

void LayoutLoader::registerReader(const std::string& readerName, ReaderFactory factory) {
  // Replacing the whole registration also clears the remembered instance, so the next lookup asks
  // the new factory instead of returning the old reader.
  _readers[readerName] = Registration{std::move(factory), nullptr};
}

bool LayoutLoader::isReaderRegistered(const std::string& readerName) const {
  return _readers.count(readerName) != 0;
}

// Drops the registration but does not delete the reader, which the loader does not own.
void LayoutLoader::unregisterReader(const std::string& readerName) { _readers.erase(readerName); }

void LayoutLoader::reset() { _readers.clear(); }

NodeReader* LayoutLoader::findReader(const std::string& readerName) {
  auto it = _readers.find(readerName);
  if (it == _readers.end()) return nullptr;
  // The factory runs at the first lookup, not at registration, and its result is remembered. If it
  // gives null, the next lookup calls it again. Callers see the same null for an unknown name, an
  // empty factory and a factory that gave nothing.
  if (!it->second.instance && it->second.factory) it->second.instance = it->second.factory();
  return it->second.instance;
}

Node* LayoutLoader::createNode(const std::string& file) {
  // Must live until the build ends: `root` points into this document, and a reader that loads the
  // same file after its text changed would drop the cache's reference.
  ParsedPtr parsed;
  const rapidjson::Value* root = loadRoot(file, parsed);
  if (!root) return nullptr;
  LayoutBuild build(this, file);
  Node* node = build.buildNode(*root, nullptr);
  if (!node) eng::log("layout \"%s\": not built", file.c_str());
  return node;
}

Timeline* LayoutLoader::createTimeline(const std::string& file) {
  ParsedPtr parsed = loadDocument(file);
  if (!parsed) return nullptr;
  const rapidjson::Document& doc = parsed->doc;
  auto section = doc.FindMember("timeline");
  // Having no timeline is normal for a layout, so this null is not logged, unlike the one for a
  // section of the wrong type.
  if (section == doc.MemberEnd()) return nullptr;
  // Used here for its typed reads and warnings; no node is built, so its name stack is empty and
  // warnings give the path as "root".
  LayoutBuild build(this, file);
  const rapidjson::Value& t = section->value;
  if (!t.IsObject()) {
    build.warn("\"timeline\" must be an object; no timeline");
    return nullptr;
  }
  float fps = Timeline::kDefaultFps;
  // A missing or mistyped "fps" leaves the default in place. A value of 0 or below was already
  // written to `fps`, so it has to be put back.
  if (build.readFloat(t, "fps", fps) && fps <= 0) {
    build.warn("\"fps\" must be above 0; 60 used");
    fps = Timeline::kDefaultFps;
  }

  std::vector<Timeline::Animation> animations;
  if (const rapidjson::Value* list = build.readArray(t, "animations")) {
    for (const auto& a : list->GetArray()) {
      Timeline::Animation anim;
      // IsObject is tested first because the reads that follow look up members. One bad animation
      // is skipped and the rest are kept.
      if (!a.IsObject() || !build.readString(a, "name", anim.name) ||
          !build.readFloat(a, "start", anim.start) || !build.readFloat(a, "end", anim.end)) {
        build.warn("an animation needs \"name\", \"start\" and \"end\"; skipped");
        continue;
      }
      // Equal start and end frames are accepted, so an animation may cover a single frame.
      if (anim.end < anim.start) {
        build.warn("animation \"" + anim.name + "\" ends before it starts; skipped");
        continue;
      }
      animations.push_back(anim);
    }
  }

  // The position in this list is cast to Timeline::Property, so both must keep the same order:
  // "position" is 0 and "visible" is 4.
  static const std::vector<const char*> kProps = {"position", "scale", "rotation", "opacity", "visible"};
  std::vector<Timeline::Track> tracks;
  if (const rapidjson::Value* list = build.readArray(t, "tracks")) {
    for (const auto& tr : list->GetArray()) {
      Timeline::Track track;
      int prop = 0;
      const rapidjson::Value* keys = tr.IsObject() ? build.readArray(tr, "keys") : nullptr;
      if (!tr.IsObject() || !build.readString(tr, "node", track.nodePath) ||
          !build.readChoice(tr, "prop", kProps, prop) || !keys) {
        build.warn("a track needs \"node\", \"prop\" and \"keys\"; skipped");
        continue;
      }
      track.property = static_cast<Timeline::Property>(prop);
      bool ok = true;
      for (const auto& k : keys->GetArray()) {
        Timeline::Key key;
        // Each key is a [frame, value] pair. A single malformed one ends the loop and drops its
        // whole track, not just that key.
        if (!k.IsArray() || k.Size() != 2 || !k[0].IsNumber()) { ok = false; break; }
        key.frame = k[0].GetFloat();
        const auto& v = k[1];
        if (v.IsNumber()) {
          // A single number fills both components, so [10, 1.5] on "scale" means (1.5, 1.5) at
          // frame 10. Booleans become 1 or 0 in x, and a pair such as [100, 40] is taken as it is.
          key.value = Vec2(v.GetFloat(), v.GetFloat());
        } else if (v.IsBool()) {
          key.value = Vec2(v.GetBool() ? 1.0f : 0.0f, 0.0f);
        } else if (v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber()) {
          key.value = Vec2(v[0].GetFloat(), v[1].GetFloat());
        } else {
          ok = false;
          break;
        }
        // Frames may repeat but not go back: 0, 10, 10 is accepted, while 0, 10, 5 rejects the
        // track.
        if (!track.keys.empty() && key.frame < track.keys.back().frame) { ok = false; break; }
        track.keys.push_back(key);
      }
      if (!ok || track.keys.empty()) {
        build.warn("track of \"" + track.nodePath + "\" has bad keys ([frame, value] in rising frames); skipped");
        continue;
      }
      tracks.push_back(std::move(track));
    }
  }
  // A timeline is created even when both lists are empty, so null from this method means that
  // there was no usable section or file.
  return Timeline::create(fps, std::move(animations), std::move(tracks));
}

// ---- the build -------------------------------------------------------------------------------

Node* LayoutBuild::buildNestedFile(const std::string& nested) {
  // `files` holds the outer file and the nested ones open so far.
  if (static_cast<int>(files.size()) > kMaxNesting ||
      std::find(files.begin(), files.end(), nested) != files.end()) {
    warn("nested layout \"" + nested + "\" includes itself or nests too deep; not built");
    return nullptr;
  }
  // Keeps the nested document alive while its entries are walked, separately from the outer one.
  ParsedPtr parsed;
  const rapidjson::Value* root = loadRoot(nested, parsed);
  if (!root) return nullptr;
  files.push_back(nested);
  std::vector<std::string> outerNames;
  // The nested file starts with an empty name stack, so its paths and its depth limit count from
  // its own root. `providers` is left alone, so nested widgets can still bind to a provider in the
  // outer file.
  outerNames.swap(names);
  Node* node = buildNode(*root, nullptr);
  // Runs whether or not the nested root was built, so the outer path is right for the warnings
  // that follow.
  names.swap(outerNames);
  files.pop_back();
  return node;
}

// Builds one entry and its subtree. Null from a child makes this call return null as well, up to
// the root, so one custom class without a reader fails the whole layout. The source is chosen in
// the order "file", "custom", "class".
Node* LayoutBuild::buildNode(const Value& entry, Node* parent) {
  // Tested before the name is pushed, so this return needs no pop; each later return has to take
  // the name off again.
  if (names.size() >= static_cast<size_t>(kMaxDepth)) {
    warn("nodes nest deeper than " + std::to_string(kMaxDepth) + " levels; not built");
    return nullptr;
  }
  std::string name, kind = "Node", custom, nested;
  readString(entry, "name", name);
  names.push_back(name);
  readString(entry, "class", kind);
  readString(entry, "custom", custom);
  readString(entry, "file", nested);

  Node* node = nullptr;
  if (!nested.empty()) {
    node = buildNestedFile(nested);
    if (node) {
      // The outer entry is applied over the nested root, so keys such as "pos" or "name" given at
      // the place of use replace those of the nested file.
      applyProperties(node, entry);
    } else {
      warn("nested layout \"" + nested + "\" could not be built");
    }
  } else if (!custom.empty()) {
    NodeReader* reader = loader->findReader(custom + "Reader");
    if (!reader) {
      warn("custom class \"" + custom + "\" has no registered reader \"" + custom + "Reader\"");
    } else {
      node = buildByReader(reader, custom, name, entry);
    }
  } else if (Node* made = createKind(kind, entry)) {
    node = made;
    applyProperties(node, entry);
  } else if (NodeReader* reader = loader->findReader(kind + "Reader")) {
    // A custom class named in "class" with its reader registered.
    node = buildByReader(reader, kind, name, entry);
  } else {
    std::string base;
    readString(entry, "base", base);
    // Unlike a missing "custom" reader, an unknown class does not fail the layout: the "base" kind
    // stands in, or a plain Node when that is absent or unknown too.
    node = base.empty() ? nullptr : createKind(base, entry);
    warn("unknown class \"" + kind + "\"; a plain " + (node ? base : std::string("Node")) +
         " is built in its place");
    if (!node) node = createKind("Node", entry);
    applyProperties(node, entry);
  }
  if (!node) {
    names.pop_back();
    return nullptr;
  }

  // Holds a reference for the rest of the call, so the node can still be examined if the parent
  // did not take it.
  Ptr<Node> hold(node);
  if (parent) {
    // Properties are applied before this point, so the z order passed on is the one the entry set.
    parent->addChild(node, node->getLocalZOrder());
    if (node->getParent() == nullptr) {
      warn("could not be added to its parent; skipped");
      names.pop_back();
      return node;  // built but left out; the tree goes on
    }
  }
  // Comes after addChild because margins and percents are measured against the parent, whose own
  // size was applied before its children were visited.
  applyLayoutComponent(node, entry);

  auto* provider = dynamic_cast<WidgetCallbackProvider*>(node);
  // Pushed after the node's own properties were applied: its own callback binds to a provider
  // above it, and its descendants bind to this one.
  if (provider) providers.push_back(provider);
  bool ok = true;
  if (const Value* children = readArray(entry, "children")) {
    for (const auto& child : children->GetArray()) {
      if (!child.IsObject()) {
        warn("a child entry is not an object; skipped");
        continue;
      }
      if (!buildNode(child, node)) {
        ok = false;
        break;
      }
    }
  }
  // A failed child leaves the loop by break rather than return, so both stacks are restored on
  // that path too.
  if (provider) providers.pop_back();
  names.pop_back();
  return ok ? node : nullptr;
}

Node* LayoutBuild::buildByReader(NodeReader* reader, const std::string& className,
                                const std::string& name, const Value& entry) {
  // No property is applied here. The reader receives the entry wrapped as NodeData and can pass it
  // to NodeReader::applyProperties to get the common keys.
  Node* node = reader->createNodeWithData(dataFor(entry, className, name));
  if (!node) warn("reader \"" + className + "Reader\" built no node");
  return node;
}

// ---- reading ---------------------------------------------------------------------------------

std::string LayoutBuild::nodePath() const {
  std::string path;
  for (const std::string& n : names) {
    if (!path.empty()) path += '.';
    // An unnamed node shows as "?", so the names "Main", "" and "Ok" give "Main.?.Ok".
    path += n.empty() ? "?" : n;
  }
  return path.empty() ? "root" : path;
}

void LayoutBuild::warn(const char* what) const {
  eng::log("layout \"%s\": node \"%s\": %s", file().c_str(), nodePath().c_str(), what);
}

namespace {

// The member of a key when it is present with the right type; a wrong type is logged.
template <typename Check>
const rapidjson::Value* typedMember(const LayoutBuild& b, const rapidjson::Value& obj, const char* key,
                                    Check check, const char* wanted) {
  auto it = obj.FindMember(key);
  // An absent key is silent because every key is optional at this level; callers that require one
  // log it themselves.
  if (it == obj.MemberEnd()) return nullptr;
  if (!check(it->value)) {
    b.warn(std::string("\"") + key + "\" should be " + wanted + "; ignored");
    return nullptr;
  }
  return &it->value;
}

}  // namespace

bool LayoutBuild::readString(const Value& obj, const char* key, std::string& out) const {
  const Value* v = typedMember(*this, obj, key, [](const Value& x) { return x.IsString(); }, "a string");
  // `out` is written only on success, here and in the other readers, so callers preload a default
  // and may ignore the result. The explicit length keeps text that contains a zero character
  // whole.
  if (v) out.assign(v->GetString(), v->GetStringLength());
  return v != nullptr;
}

bool LayoutBuild::readBool(const Value& obj, const char* key, bool& out) const {
  const Value* v = typedMember(*this, obj, key, [](const Value& x) { return x.IsBool(); }, "true or false");
  if (v) out = v->GetBool();
  return v != nullptr;
}

bool LayoutBuild::readInt(const Value& obj, const char* key, int& out) const {
  // 5.0 is refused like a string, since a number written with a fraction is not stored as an int;
  // so is a value outside the int range.
  const Value* v = typedMember(*this, obj, key, [](const Value& x) { return x.IsInt(); }, "a whole number");
  if (v) out = v->GetInt();
  return v != nullptr;
}

bool LayoutBuild::readFloat(const Value& obj, const char* key, float& out) const {
  const Value* v = typedMember(*this, obj, key, [](const Value& x) { return x.IsNumber(); }, "a number");
  if (v) out = v->GetFloat();
  return v != nullptr;
}

namespace {

bool numbers(const rapidjson::Value& v, size_t count, float* out) {
  // The length must match exactly. Elements before a bad one have already been written to `out`,
  // so callers pass a scratch array and copy it only on success.
  if (!v.IsArray() || v.Size() != count) return false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    if (!v[i].IsNumber()) return false;
    out[i] = v[i].GetFloat();
  }
  return true;
}

bool bytes(const rapidjson::Value& v, size_t count, uint8_t* out) {
  if (!v.IsArray() || v.Size() != count) return false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    // The range is tested before the cast, which would otherwise wrap 256 to 0.
    if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) return false;
    out[i] = static_cast<uint8_t>(v[i].GetInt());
  }
  return true;
}

}  // namespace

bool LayoutBuild::readVec2(const Value& obj, const char* key, Vec2& out) const {
  float v[2];
  if (!typedMember(*this, obj, key, [&v](const Value& x) { return numbers(x, 2, v); }, "[x, y]")) {
    return false;
  }
  out = Vec2(v[0], v[1]);
  return true;
}

bool LayoutBuild::readSize(const Value& obj, const char* key, Size& out) const {
  float v[2];
  // The sign test relies on `numbers` having filled both elements, which the && order ensures.
  auto check = [&v](const Value& x) { return numbers(x, 2, v) && v[0] >= 0 && v[1] >= 0; };
  if (!typedMember(*this, obj, key, check, "[width, height], not negative")) return false;
  out = Size(v[0], v[1]);
  return true;
}

bool LayoutBuild::readColor3(const Value& obj, const char* key, Color3B& out) const {
  uint8_t c[3];
  if (!typedMember(*this, obj, key, [&c](const Value& x) { return bytes(x, 3, c); },
                   "[r, g, b] of 0-255")) {
    return false;
  }
  out = Color3B(c[0], c[1], c[2]);
  return true;
}

bool LayoutBuild::readColor4(const Value& obj, const char* key, Color4B& out) const {
  uint8_t c[4];
  if (!typedMember(*this, obj, key, [&c](const Value& x) { return bytes(x, 4, c); },
                   "[r, g, b, a] of 0-255")) {
    return false;
  }
  out = Color4B(c[0], c[1], c[2], c[3]);
  return true;
}

bool LayoutBuild::readScale(const Value& obj, const char* key, Vec2& out) const {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return false;
  // A plain number scales both axes: 2 gives (2, 2). Anything else goes to readVec2, which logs a
  // wrong type.
  if (it->value.IsNumber()) {
    out = Vec2(it->value.GetFloat(), it->value.GetFloat());
    return true;
  }
  return readVec2(obj, key, out);
}

bool LayoutBuild::readChoice(const Value& obj, const char* key, const std::vector<const char*>& choices,
                             int& out) const {
  std::string text;
  if (!readString(obj, key, text)) return false;
  for (size_t i = 0; i < choices.size(); ++i) {
    // The match is exact, including case, and the result is the index. Callers cast it to an enum,
    // so the order of a choice list is part of its meaning.
    if (text == choices[i]) {
      out = static_cast<int>(i);
      return true;
    }
  }
  warn(std::string("\"") + key + "\" has an unknown value \"" + text + "\"; ignored");
  return false;
}

const rapidjson::Value* LayoutBuild::readObject(const Value& obj, const char* key) const {
  return typedMember(*this, obj, key, [](const Value& x) { return x.IsObject(); }, "an object");
}

const rapidjson::Value* LayoutBuild::readArray(const Value& obj, const char* key) const {
  return typedMember(*this, obj, key, [](const Value& x) { return x.IsArray(); }, "a list");
}

const std::string& NodeData::getFileName() const { return _build->file(); }

}  // namespace ui
}  // namespace eng
