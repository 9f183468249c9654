#pragma once
// Handing the player over to the web and to mail: a link, the store page of
// the running platform, and a contact mail with the device's facts. Empty
// address fields take the deployment's settings (DeploymentSettings).
#include <string>

#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class OpenUrlOnClick : public Component {
 public:
  std::string url;  // empty: the deployment's web page

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<OpenUrlOnClick>& t);
};

// This platform opens the Google store link; the others are kept for the
// platforms that use them.
class OpenPlatformUrlOnClick : public Component {
 public:
  std::string appleUrl;
  std::string googleUrl;
  std::string genericUrl;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<OpenPlatformUrlOnClick>& t);

 protected:
  void Awake() override;
};

class SendEmailOnClick : public Component {
 public:
  std::string toAddress;  // empty: the deployment's contact address
  std::string subject = "[Feedback]";
  std::string body = "<your message here>";
  std::string debugInformation =
      "Device information (please include if reporting a bug, otherwise feel free to delete):";

  // "[Feedback] <product> v<version>".
  virtual std::string FormatSubject() const;
  // The player's text first, then the device's facts, each on its own line.
  virtual std::string FormatBody() const;
  // The mailto link: subject and body escaped as form values, with every
  // blank as "%20" (a '+' of the text stays escaped as "%2B").
  std::string MailString() const;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<SendEmailOnClick>& t);

 protected:
  void Awake() override;
};
