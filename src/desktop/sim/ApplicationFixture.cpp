/*
 * Builds a simulated application from a fixture, given as JSON, as text, as a file or as a
 * FixtureDesk already in memory, and writes a FixtureDesk back as JSON. Loader reads elements into
 * a SimulatedTree and collects id references, parent overrides and the focused and main elements
 * as it goes. Once all elements exist it resolves these and checks each element's behaviours. Each
 * fault is thrown as a FixtureError naming its place in the fixture, and the public entry points
 * turn it into an error string beside a null application.
 */
#include "desktop/sim/ApplicationFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "desktop/sim/TreeText.h"
#include "platform/Precondition.h"

namespace velmora::desktop {
namespace {

using nlohmann::json;

// A type of its own lets the entry points catch fixture faults and return their message instead of
// letting other exceptions through.
struct FixtureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every key an element object may have. The keys focused, main, parent and children are handled by
// read rather than by readKey.
const std::set<std::string, std::less<>> elementKeys{
    "id",      "role",    "subrole", "title",          "description", "value",    "enabled",
    "frame",   "focused", "main",    "focusable",      "fails",       "parent",   "children",
    "selects", "opens",   "closes",  "keepsMenusOpen", "pressTakes",  "callDelay"};

// A misspelt key is refused rather than ignored, so "tilte" gives "children[0]: unknown key
// \"tilte\"".
void requireKeys(const json& object, const std::set<std::string, std::less<>>& allowed,
                 const std::string& where) {
  if (!object.is_object()) {
    throw FixtureError(where + ": not an object");
  }
  for (const auto& [key, value] : object.items()) {
    if (!allowed.contains(key)) {
      throw FixtureError(where + ": unknown key \"" + key + "\"");
    }
  }
}

std::string text(const json& value, const std::string& where) {
  if (!value.is_string()) {
    throw FixtureError(where + ": not a string");
  }
  return value.get<std::string>();
}

bool truth(const json& value, const std::string& where) {
  if (!value.is_boolean()) {
    throw FixtureError(where + ": not true or false");
  }
  return value.get<bool>();
}

// A day is more than any fixture waits; a longer time would not fit the clock's nanoseconds.
constexpr double longestSeconds = 24 * 60 * 60;

std::chrono::nanoseconds duration(const json& value, const std::string& where) {
  // Comparing this way round also refuses NaN.
  if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= longestSeconds)) {
    throw FixtureError(where + ": not a number of seconds from 0 to 86400");
  }
  // Both bounds are inclusive, so 0 and 86400 are both accepted.
  return fixtureSeconds(value.get<double>());
}

std::vector<std::string> texts(const json& value, const std::string& where) {
  if (!value.is_array()) {
    throw FixtureError(where + ": not a list");
  }
  std::vector<std::string> all;
  for (const json& each : value) {
    all.push_back(text(each, where));
  }
  return all;
}

// The order is origin then size, the same order jsonOf writes back, so a frame survives a round
// trip.
Rect frameOf(const json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 4 ||
      !std::all_of(value.begin(), value.end(),
                   [](const json& v) { return v.is_number() && std::isfinite(v.get<double>()); })) {
    throw FixtureError(where + ": a frame is [x, y, width, height], four finite numbers");
  }
  return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
          value[3].get<double>()};
}

SimulatedValue valueOf(const json& value, const std::string& where) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  // Fractional numbers, booleans and null are refused, since a value may only be a string or an
  // integer.
  if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  throw FixtureError(where + ": a value is a string or a whole number");
}

// Reads a fixture into a tree. References between elements are collected while reading and
// resolved once every element exists.
class Loader {
 public:
  // Top-level elements come first from "children", placed on screen, and then from "offscreen";
  // either list may be absent. Every element is read before resolve runs, so a ref or parent may
  // name an element that comes later in the file.
  SimulatedTree load(const json& fixture) {
    requireKeys(fixture,
                {"pid", "bundleIdentifier", "name", "children", "offscreen", "open", "callDelay",
                 "callDelayByRole"},
                "fixture");
    for (const auto& [place, onScreen] :
         {std::pair{"children", true}, std::pair{"offscreen", false}}) {
      if (!fixture.contains(place)) {
        continue;
      }
      if (!fixture[place].is_array()) {
        throw FixtureError(std::string(place) + ": not a list");
      }
      for (std::size_t i = 0; i < fixture[place].size(); ++i) {
        const std::string where = std::string(place) + "[" + std::to_string(i) + "]";
        SimulatedElement& element = read(fixture[place][i], where);
        if (onScreen) {
          tree_.addApplicationChild(element);
        } else {
          tree_.addOffscreen(element);
        }
      }
    }
    resolve();
    tree_.finishLoading();
    // Opening is the last step, after finishLoading, and resolve has already made every element
    // known, so each id listed in "open" can be looked up.
    if (fixture.contains("open")) {
      openAll(texts(fixture["open"], "open"));
    }
    return std::move(tree_);
  }

  // The same for a fixture already read: its elements are taken over as they are.
  SimulatedTree load(FixtureDesk& desk) {
    for (FixtureElement& root : desk.children) {
      // Desk elements are moved into the tree, not copied. Error messages name only the top-level
      // list they came from.
      tree_.addApplicationChild(add(std::move(root), "children"));
    }
    for (FixtureElement& root : desk.offscreen) {
      tree_.addOffscreen(add(std::move(root), "offscreen"));
    }
    resolve();
    tree_.finishLoading();
    openAll(desk.open);
    return std::move(tree_);
  }

 private:
  // Scalar keys go through readKey first. The element is then moved into the tree before its
  // children are read, so each child can point at its final place as its parent.
  SimulatedElement& read(const json& object, const std::string& where) {
    requireKeys(object, elementKeys, where);
    SimulatedElement element;
    for (const auto& [key, value] : object.items()) {
      readKey(element, key, value, where + "." + key);
    }
    // focused and main are read here rather than in readKey because they are recorded by the
    // loader, not stored on the element.
    const bool focused = object.contains("focused") && truth(object["focused"], where);
    const bool main = object.contains("main") && truth(object["main"], where);
    SimulatedElement& made = place(std::move(element), focused, main, where);
    if (object.contains("parent")) {
      parents_.push_back({&made, text(object["parent"], where + ".parent"), where});
    }
    if (object.contains("children")) {
      readChildren(made, object["children"], where + ".children");
    }
    return made;
  }

  // Children are added depth first in the desk's order, and each is linked both ways with its
  // parent.
  SimulatedElement& add(FixtureElement&& fixture, const std::string& where) {
    SimulatedElement& made =
        place(std::move(fixture.element), fixture.focused, fixture.main, where);
    made.children.reserve(fixture.children.size());
    for (FixtureElement& child : fixture.children) {
      SimulatedElement& placed = add(std::move(child), where);
      placed.parent = &made;
      made.children.push_back(&placed);
    }
    // Given back at once, so that the elements made next reuse the memory.
    std::vector<FixtureElement>().swap(fixture.children);
    return made;
  }

  SimulatedElement& place(SimulatedElement element, bool focused, bool main,
                          const std::string& where) {
    // Empty ids are not checked, so any number of elements may have no id; only a repeated
    // non-empty id is refused.
    if (!element.id.empty() && tree_.find(element.id) != nullptr) {
      throw FixtureError(where + ": the id \"" + element.id + "\" is used twice");
    }
    SimulatedElement& made = tree_.make(std::move(element));
    all_.push_back(&made);
    if (focused) {
      setOnce(focused_, made, where + ": a second focused element");
    }
    if (main) {
      setOnce(main_, made, where + ": a second main window");
    }
    return made;
  }

  void openAll(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      SimulatedElement& target = known(id, "open");
      // A false result from tree_.open is reported as the target having no opener on screen.
      if (!tree_.open(target)) {
        throw FixtureError("open: \"" + id + "\" has no opener on screen");
      }
    }
  }

  // Keys handled elsewhere (focused, main, parent, children) match no branch here and are left
  // alone.
  void readKey(SimulatedElement& element, const std::string& key, const json& value,
               const std::string& where) {
    if (key == "id") {
      element.id = text(value, where);
    } else if (key == "role") {
      element.role = text(value, where);
    } else if (key == "subrole") {
      element.subrole = text(value, where);
    } else if (key == "title") {
      element.title = text(value, where);
    } else if (key == "description") {
      element.description = text(value, where);
    } else if (key == "value") {
      element.value = valueOf(value, where);
    } else if (key == "enabled") {
      element.enabled = truth(value, where);
    } else if (key == "frame") {
      element.frame = frameOf(value, where);
    } else if (key == "focusable") {
      element.focusable = truth(value, where);
    } else if (key == "fails") {
      element.fails = texts(value, where);
    } else if (key == "closes") {
      element.closes = truth(value, where);
    } else if (key == "keepsMenusOpen") {
      element.keepsMenusOpen = truth(value, where);
    } else if (key == "pressTakes") {
      element.pressTakes = duration(value, where);
    } else if (key == "callDelay") {
      element.callDelay = duration(value, where);
    } else if (key == "selects") {
      element.selects = selectsOf(value, where);
    } else if (key == "opens") {
      element.opens = opensOf(value, where);
    }
  }

  // A missing body reads as JSON null, so it is reported as "….selects.body: not a string"; the
  // same holds for the element key of opens.
  SelectsBehaviour selectsOf(const json& value, const std::string& where) {
    requireKeys(value, {"body", "delay"}, where);
    SelectsBehaviour selects;
    selects.body = text(value.value("body", json()), where + ".body");
    if (value.contains("delay")) {
      selects.delay = duration(value["delay"], where + ".delay");
    }
    return selects;
  }

  OpensBehaviour opensOf(const json& value, const std::string& where) {
    requireKeys(value, {"element", "on", "delay", "focus", "modal"}, where);
    OpensBehaviour opens;
    opens.element = text(value.value("element", json()), where + ".element");
    if (value.contains("on")) {
      opens.on = texts(value["on"], where + ".on");
      for (const std::string& action : opens.on) {
        // Only these two actions are accepted. An absent "on" stays empty here and is filled in
        // later by checkBehaviours.
        if (action != "AXPress" && action != "AXShowMenu") {
          throw FixtureError(where + ".on: \"" + action + "\" opens nothing");
        }
      }
    }
    if (value.contains("delay")) {
      opens.delay = duration(value["delay"], where + ".delay");
    }
    if (value.contains("focus")) {
      opens.focus = text(value["focus"], where + ".focus");
    }
    if (value.contains("modal")) {
      opens.modal = truth(value["modal"], where + ".modal");
    }
    return opens;
  }

  void readChildren(SimulatedElement& parent, const json& list, const std::string& where) {
    if (!list.is_array()) {
      throw FixtureError(where + ": not a list");
    }
    // Depth counts nested children lists only: top-level elements sit at depth 0, and each list
    // entered adds one, which is undone when that list is finished.
    if (++depth_ > ApplicationFixture::maximumDepth) {
      throw FixtureError(where + ": elements nested more than " +
                         std::to_string(ApplicationFixture::maximumDepth) + " deep");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string childWhere = where + "[" + std::to_string(i) + "]";
      // A {"ref": id} entry reuses an element defined elsewhere. A null slot holds its place among
      // the siblings until resolve fills it.
      if (list[i].is_object() && list[i].contains("ref")) {
        requireKeys(list[i], {"ref"}, childWhere);
        references_.push_back({&parent, text(list[i]["ref"], childWhere + ".ref"), childWhere});
        parent.children.push_back(nullptr);  // filled in by resolve()
        continue;
      }
      SimulatedElement& child = read(list[i], childWhere);
      child.parent = &parent;
      parent.children.push_back(&child);
    }
    --depth_;
  }

  void resolve() {
    // References were recorded in reading order, so filling each parent's first null slot puts
    // every target where its ref stood. For example, refs to a and then b under one parent turn
    // [null, x, null] into [a, x, b].
    for (const Reference& reference : references_) {
      SimulatedElement& target = known(reference.id, reference.where);
      auto& children = reference.from->children;
      *std::find(children.begin(), children.end(), nullptr) = &target;
    }
    // A parent key sets only the element's reportedParent; its real parent link and its place in
    // the tree stay unchanged.
    for (const Reference& reference : parents_) {
      reference.from->reportedParent = &known(reference.id, reference.where);
    }
    for (SimulatedElement* element : all_) {
      checkBehaviours(*element);
    }
    // setFocus is called even when no element was marked focused, and then it is given null.
    tree_.setFocus(focused_);
    if (main_ != nullptr) {
      // The main window must have the role AXWindow and be a direct child of the application. An
      // offscreen or nested window is refused.
      if (main_->role != "AXWindow" || main_->parent != &tree_.application()) {
        throw FixtureError("the main window must be an AXWindow among the application's children");
      }
      tree_.setMainWindow(main_);
    }
  }

  void checkBehaviours(SimulatedElement& element) {
    const std::string where = "element " + elementLabel(element);
    if (element.opens) {
      SimulatedElement& target = known(element.opens->element, where + " opens");
      const auto& offscreen = tree_.offscreenRoots();
      // An opened element must be one of the offscreen roots itself, not a descendant of one and
      // not an element on screen.
      if (std::find(offscreen.begin(), offscreen.end(), &target) == offscreen.end()) {
        throw FixtureError(where + " opens \"" + target.id + "\", which is not off screen");
      }
      if (element.opens->on.empty()) {
        // This is done here rather than while reading because the target may only appear later in
        // the fixture.
        element.opens->on = defaultOpeningActions(target);
      }
      if (!element.opens->focus.empty()) {
        // The focus id only has to exist; the element it names is not otherwise checked.
        known(element.opens->focus, where + " opens, focus");
      }
    }
    if (element.selects) {
      const SimulatedElement& body = known(element.selects->body, where + " selects");
      if (body.role != "AXScrollArea") {
        throw FixtureError(where + " selects \"" + body.id + "\", which is not an AXScrollArea");
      }
    }
  }

  // The where text leads the message, for example "children[0].children[1].ref: no element has the
  // id \"x\"".
  SimulatedElement& known(const std::string& id, const std::string& where) {
    SimulatedElement* found = tree_.find(id);
    if (found == nullptr) {
      throw FixtureError(where + ": no element has the id \"" + id + "\"");
    }
    return *found;
  }

  static void setOnce(SimulatedElement*& slot, SimulatedElement& element,
                      const std::string& message) {
    if (slot != nullptr) {
      throw FixtureError(message);
    }
    slot = &element;
  }

  // from is the element that holds the reference; where is kept only for error messages.
  struct Reference {
    SimulatedElement* from;
    std::string id;
    std::string where;
  };

  SimulatedTree tree_;
  std::vector<SimulatedElement*> all_;
  std::vector<Reference> references_;
  // references_ holds ref children and parents_ holds parent keys. Both are resolved only after
  // all elements exist.
  std::vector<Reference> parents_;
  // focused_ and main_ stay null until an element claims them, and setOnce refuses a second claim.
  SimulatedElement* focused_ = nullptr;
  SimulatedElement* main_ = nullptr;
  std::size_t depth_ = 0;
};

// For example, 1'500'000'000 nanoseconds give 1.5.
double secondsOf(std::chrono::nanoseconds time) {
  return std::chrono::duration<double>(time).count();
}

// Works as the inverse of Loader::read and leaves out every value equal to its default. It writes
// no empty id, no absent string, no enabled or focusable that is true, no flag that is false and
// no time of zero.
json jsonOf(const FixtureElement& fixture) {
  const SimulatedElement& element = fixture.element;
  json out = json::object();
  if (!element.id.empty()) {
    out["id"] = element.id;
  }
  for (const auto& [key, text] :
       {std::pair{"role", &element.role}, std::pair{"subrole", &element.subrole},
        std::pair{"title", &element.title}, std::pair{"description", &element.description}}) {
    if (*text) {
      out[key] = **text;
    }
  }
  // The visit writes a string as a JSON string and an integer as a JSON number, which matches what
  // valueOf accepts.
  if (element.value) {
    std::visit([&](const auto& value) { out["value"] = value; }, *element.value);
  }
  if (!element.enabled) {
    out["enabled"] = false;
  }
  if (const auto& frame = element.frame) {
    out["frame"] = {frame->origin.x, frame->origin.y, frame->size.width, frame->size.height};
  }
  for (const auto& [key, flag] :
       {std::pair{"focused", fixture.focused}, std::pair{"main", fixture.main},
        std::pair{"closes", element.closes}, std::pair{"keepsMenusOpen", element.keepsMenusOpen}}) {
    if (flag) {
      out[key] = true;
    }
  }
  if (!element.focusable) {
    out["focusable"] = false;
  }
  if (!element.fails.empty()) {
    out["fails"] = element.fails;
  }
  for (const auto& [key, time] :
       {std::pair{"pressTakes", element.pressTakes}, std::pair{"callDelay", element.callDelay}}) {
    if (time > std::chrono::nanoseconds::zero()) {
      out[key] = secondsOf(time);
    }
  }
  if (const auto& selects = element.selects) {
    out["selects"] = {{"body", selects->body}};
    if (selects->delay > std::chrono::nanoseconds::zero()) {
      out["selects"]["delay"] = secondsOf(selects->delay);
    }
  }
  if (const auto& opens = element.opens) {
    json& written = out["opens"] = {{"element", opens->element}};
    if (!opens->on.empty()) {
      written["on"] = opens->on;
    }
    if (opens->delay > std::chrono::nanoseconds::zero()) {
      written["delay"] = secondsOf(opens->delay);
    }
    if (!opens->focus.empty()) {
      written["focus"] = opens->focus;
    }
    if (opens->modal) {
      written["modal"] = true;
    }
  }
  if (!fixture.children.empty()) {
    json& children = out["children"] = json::array();
    for (const FixtureElement& child : fixture.children) {
      children.push_back(jsonOf(child));
    }
  }
  return out;
}

json jsonOf(const std::vector<FixtureElement>& elements) {
  json all = json::array();
  for (const FixtureElement& element : elements) {
    all.push_back(jsonOf(element));
  }
  return all;
}

// Without a pid, bundle identifier or name the fixture runs as a fixed default process. A null
// bundleIdentifier means the process has none.
RunningApplication processOf(const json& fixture) {
  RunningApplication process{ApplicationFixture::defaultPid, "com.microsoft.Excel",
                             "Microsoft Excel"};
  if (fixture.contains("pid")) {
    if (!fixture["pid"].is_number_integer()) {
      throw FixtureError("pid: not a whole number");
    }
    process.pid = fixture["pid"].get<ProcessId>();
  }
  if (fixture.contains("bundleIdentifier")) {
    process.bundleIdentifier = fixture["bundleIdentifier"].is_null()
                                   ? std::nullopt
                                   : std::optional(text(fixture["bundleIdentifier"], "bundle"));
  }
  if (fixture.contains("name")) {
    process.name = text(fixture["name"], "name");
  }
  return process;
}

// How slowly the whole application, and every element of a role, answers.
void setCallDelays(const json& fixture, SimulatedApplication& application) {
  if (fixture.contains("callDelay")) {
    application.setCallDelay(duration(fixture["callDelay"], "callDelay"));
  }
  if (fixture.contains("callDelayByRole")) {
    const json& byRole = fixture["callDelayByRole"];
    if (!byRole.is_object()) {
      throw FixtureError("callDelayByRole: not an object");
    }
    // Each role in callDelayByRole gets its own delay, set apart from the application-wide
    // callDelay.
    for (const auto& [role, seconds] : byRole.items()) {
      application.setCallDelay(role, duration(seconds, "callDelayByRole." + role));
    }
  }
}

}  // namespace

LoadedApplication ApplicationFixture::fromJson(const json& fixture, Clock& clock) {
  try {
    // The process is read before the elements, so a bad pid is reported ahead of any fault in an
    // element.
    RunningApplication process = processOf(fixture);
    SimulatedTree tree = Loader().load(fixture);
    auto application =
        std::make_shared<SimulatedApplication>(std::move(process), std::move(tree), clock);
    // Call delays are set only after the application exists, because they are set on it rather
    // than on the tree.
    setCallDelays(fixture, *application);
    return {std::move(application), {}};
  } catch (const FixtureError& error) {
    return {nullptr, error.what()};
  } catch (const json::exception& error) {
    // Errors from the JSON library, such as a value of the wrong type, are returned as text as
    // well.
    return {nullptr, error.what()};
  }
}

LoadedApplication ApplicationFixture::fromDesk(FixtureDesk desk, Clock& clock) {
  try {
    // A desk is not checked for unknown keys or value types. Only the loader's own checks can fail
    // here, such as repeated ids, behaviour targets and the main window rule.
    SimulatedTree tree = Loader().load(desk);
    return {std::make_shared<SimulatedApplication>(std::move(desk.process), std::move(tree), clock),
            {}};
  } catch (const FixtureError& error) {
    return {nullptr, error.what()};
  }
}

LoadedApplication ApplicationFixture::fromDeskWhenUsed(RunningApplication process,
                                                       std::function<FixtureDesk()> makeDesk,
                                                       Clock& clock) {
  // No tree is built here. The desk is made and loaded only when the lambda runs, and a fault at
  // that point is a failed precondition, since no error string can be returned by then.
  auto makeTree = [makeDesk = std::move(makeDesk)] {
    FixtureDesk desk = makeDesk();
    try {
      return Loader().load(desk);
    } catch (const FixtureError& error) {
      preconditionFailed(std::string("a generated window is a sound fixture: ") + error.what());
    }
  };
  return {std::make_shared<SimulatedApplication>(std::move(process), std::move(makeTree), clock),
          {}};
}

json ApplicationFixture::toJson(const FixtureDesk& desk) {
  // pid, name, children, offscreen and open are always written, so every top-level key appears
  // even when its list is empty.
  json fixture{{"pid", desk.process.pid},
               {"name", desk.process.name},
               {"children", jsonOf(desk.children)},
               {"offscreen", jsonOf(desk.offscreen)},
               {"open", desk.open}};
  if (desk.process.bundleIdentifier) {
    fixture["bundleIdentifier"] = *desk.process.bundleIdentifier;
  } else {
    // A missing bundle identifier is written as null, which processOf reads back as none.
    fixture["bundleIdentifier"] = nullptr;
  }
  return fixture;
}

// A text that does not parse returns its own error. Otherwise the parsed JSON goes through the
// same checks as fromJson.
LoadedApplication ApplicationFixture::fromText(std::string_view text, Clock& clock) {
  TextFixture parsed = fixtureFromText(text);
  if (!parsed.fixture) {
    return {nullptr, parsed.error};
  }
  return fromJson(*parsed.fixture, clock);
}

LoadedApplication ApplicationFixture::fromFile(const std::filesystem::path& path, Clock& clock) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return {nullptr, "cannot read " + path.string()};
  }
  std::ostringstream content;
  content << file.rdbuf();
  LoadedApplication loaded;
  // Only a .json extension is parsed as JSON; any other file is read as text. Parsing without
  // exceptions marks bad input as discarded, which is reported as "not JSON".
  if (path.extension() == ".json") {
    const json fixture = json::parse(content.str(), nullptr, false);
    loaded =
        fixture.is_discarded() ? LoadedApplication{nullptr, "not JSON"} : fromJson(fixture, clock);
  } else {
    loaded = fromText(content.str(), clock);
  }
  if (!loaded.application) {
    // The error gets the file name in front, for example "app.json: not JSON".
    loaded.error = path.filename().string() + ": " + loaded.error;
  }
  return loaded;
}

}  // namespace velmora::desktop
