#pragma once
// The addresses that differ per deployment of the game (store links, the
// web page, the contact mail address), read from the data file
// "settings/deployment.json" rather than kept in code:
//   {"appleUrl": "...", "googleUrl": "...", "genericUrl": "...", "contactAddress": "..."}
// Bad input is logged naming the file and the field; every field that could
// be read is kept, the others stay empty.
#include <string>
#include <string_view>

struct DeploymentSettings {
  std::string appleUrl;
  std::string googleUrl;
  std::string genericUrl;
  std::string contactAddress;

  static constexpr const char* kFile = "settings/deployment.json";

  // From the data path of the application.
  static DeploymentSettings Load();
  // From a document's text; `file` names it in messages.
  static DeploymentSettings Parse(std::string_view text, const std::string& file);
};
