/*
 * Turns a dataset file into a lookup from control to sprite. Load reads the text and Parse decodes
 * it through the fields named in DescribeType, checks the entries and builds the dictionary. An
 * unreadable file, malformed JSON and an entry for None all end in a DataError that names the
 * file. Validate is a separate check that loading does not run.
 */
#include "control/input/GamepadSpriteDataset.h"

#include <set>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

const SpriteRef& GamepadSpriteDataset::GetSprite(GamepadControl control) const {
  if (const SpriteRef* s = content.Find(control)) return *s;
  throw std::out_of_range(name + " has no sprite for " + std::string(Reflect::EnumName(control)));
}

void GamepadSpriteDataset::Validate() const {
  std::set<std::string> seen;
  for (const auto& e : content.entries) {
    // Entries without a sprite are skipped. One sprite on three controls warns twice, since its
    // first use is silent.
    if (!e.value) continue;
    if (!seen.insert(e.value->name).second) Log::Warning("duplicate sprite {0} detected in {1}", e.value->name, name);
  }
}

GamepadSpriteDataset GamepadSpriteDataset::Parse(const std::string& text, const std::string& file) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const std::exception& e) {
    // Parser errors become DataError, the one type GamepadSpriteManager::Dataset catches when it
    // loads a file.
    throw DataError(file + ": " + e.what());
  }
  GamepadSpriteDataset d;
  JsonReadContext ctx;
  ctx.file = file;
  JsonCodec::Read(Reflect::TypeOf<GamepadSpriteDataset>(), &d, json, ctx, JsonPlace(""));
  d.name = file;
  // None stands for no control, and a view set to it must find no glyph in order to stay hidden.
  for (const auto& e : d.content.entries)
    if (e.key == GamepadControl::None) throw DataError(file + ": content: a glyph for no control");
  d.content.Build(file + " content");
  return d;
}

GamepadSpriteDataset GamepadSpriteDataset::Load(const std::string& file) {
  const auto text = Files::TryReadAllText(Application::dataPath() / file);
  if (!text) throw DataError(file + ": the file cannot be read");
  return Parse(*text, file);
}

void GamepadSpriteDataset::DescribeType(Reflect::TypeBuilder<GamepadSpriteDataset>& t) {
  t.Field("content", &GamepadSpriteDataset::content);
}

REGISTER_TYPE(GamepadSpriteDataset)
