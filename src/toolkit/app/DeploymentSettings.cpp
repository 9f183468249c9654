/*
 * Reads the deployment file into a plain struct and hands it back by value. Load fetches the text
 * and Parse checks it; a failure is logged and leaves fields empty instead of throwing. Nothing is
 * cached, so each Load reads the file again.
 */
#include "toolkit/app/DeploymentSettings.h"

#include "engine/core/Application.h"
#include "engine/data/Json.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

DeploymentSettings DeploymentSettings::Parse(std::string_view text, const std::string& file) {
  DeploymentSettings out;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which the next check catches.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Deployment settings {0}: not a JSON object", file);
    return out;
  }
  // Pairs a JSON key with the member it fills; a new setting needs an entry in the list below, or
  // it stays empty.
  struct Field {
    const char* name;
    std::string DeploymentSettings::*member;
  };
  for (Field f : {Field{"appleUrl", &DeploymentSettings::appleUrl}, Field{"googleUrl", &DeploymentSettings::googleUrl},
                  Field{"genericUrl", &DeploymentSettings::genericUrl},
                  Field{"contactAddress", &DeploymentSettings::contactAddress}}) {
    auto it = doc.find(f.name);
    if (it == doc.end()) {
      Log::Error("Deployment settings {0}: the field {1} is missing", file, f.name);
    } else if (!it->is_string()) {
      Log::Error("Deployment settings {0}: the field {1} must be a text", file, f.name);
    } else {
      out.*f.member = it->get<std::string>();
    }
  }
  return out;
}

DeploymentSettings DeploymentSettings::Load() {
  Files::Path path = Application::dataPath() / kFile;
  std::optional<std::string> text = Files::TryReadAllText(path);
  if (!text) {
    Log::Error("Deployment settings {0} could not be read", path.string());
    return {};
  }
  return Parse(*text, path.string());
}
