/*
 * Builds a link on click and passes it to the system to open. Addresses left empty are filled from
 * the deployment file, by the components with an Awake once before any click, and by the plain
 * link at the click itself. The mail link is put together in steps, from subject and body through
 * escaping to the finished address line.
 */
#include "toolkit/app/LinkButtons.h"

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/text/UrlEscape.h"
#include "toolkit/app/DeploymentSettings.h"

namespace {
// Must run after the escaping, when a '+' can only stand for a blank: "a b+c" is escaped to
// "a+b%2Bc" and becomes "a%20b%2Bc" here.
std::string BlanksAsPercent20(std::string escaped) {
  std::string out;
  // Each blank grows by two characters, so the extra 16 cover eight of them; with more the string
  // simply grows.
  out.reserve(escaped.size() + 16);
  for (char c : escaped)
    if (c == '+')
      out += "%20";
    else
      out += c;
  return out;
}
}  // namespace

// With an empty `url` the settings file is read at every click, and the field itself stays empty.
void OpenUrlOnClick::OnClick() { Application::OpenURL(url.empty() ? DeploymentSettings::Load().genericUrl : url); }

void OpenUrlOnClick::DescribeType(Reflect::TypeBuilder<OpenUrlOnClick>& t) {
  t.Base<Component>();
  t.Field("url", &OpenUrlOnClick::url);
  t.Method("OnClick", &OpenUrlOnClick::OnClick);
}

void OpenPlatformUrlOnClick::Awake() {
  // Spares reading the file when nothing is missing. Otherwise only the empty fields are filled,
  // so an authored link takes precedence over the deployment's.
  if (!appleUrl.empty() && !googleUrl.empty() && !genericUrl.empty()) return;
  DeploymentSettings s = DeploymentSettings::Load();
  if (appleUrl.empty()) appleUrl = s.appleUrl;
  if (googleUrl.empty()) googleUrl = s.googleUrl;
  if (genericUrl.empty()) genericUrl = s.genericUrl;
}

void OpenPlatformUrlOnClick::OnClick() { Application::OpenURL(googleUrl); }

void OpenPlatformUrlOnClick::DescribeType(Reflect::TypeBuilder<OpenPlatformUrlOnClick>& t) {
  t.Base<Component>();
  t.Field("appleUrl", &OpenPlatformUrlOnClick::appleUrl);
  t.Field("googleUrl", &OpenPlatformUrlOnClick::googleUrl);
  t.Field("genericUrl", &OpenPlatformUrlOnClick::genericUrl);
  t.Method("OnClick", &OpenPlatformUrlOnClick::OnClick);
}

void SendEmailOnClick::Awake() {
  if (toAddress.empty()) toAddress = DeploymentSettings::Load().contactAddress;
}

std::string SendEmailOnClick::FormatSubject() const {
  return subject + " " + Application::productName() + " v" + Application::version();
}

std::string SendEmailOnClick::FormatBody() const {
  const char* nl = "\n";  // this platform's line break
  std::string out = body;
  // The first break ends the player's text, the second leaves an empty line before the device's
  // facts.
  out += nl;
  out += nl;
  out += debugInformation + nl;
  out += SystemInfo::deviceModel() + nl;
  out += SystemInfo::operatingSystem() + " (" + SystemInfo::cultureName() + ")" + nl;
  out += Application::productName() + " v" + Application::version() + nl + nl;
  return out;
}

std::string SendEmailOnClick::MailString() const {
  // Subject and body are escaped separately, because escaping the whole link would also change the
  // '?', '&' and '=' that divide it. The address goes in as it stands, so it must already be fit
  // for a link. Both texts come from virtual methods, so a subclass can change them without
  // touching the escaping.
  return "mailto:" + toAddress + "?subject=" + BlanksAsPercent20(EscapeUrlFormValue(FormatSubject())) +
         "&body=" + BlanksAsPercent20(EscapeUrlFormValue(FormatBody()));
}

void SendEmailOnClick::OnClick() {
  std::string mail = MailString();
  Log::Info(mail);
  Application::OpenURL(mail);
}

void SendEmailOnClick::DescribeType(Reflect::TypeBuilder<SendEmailOnClick>& t) {
  t.Base<Component>();
  t.Field("toAddress", &SendEmailOnClick::toAddress);
  t.Field("subject", &SendEmailOnClick::subject);
  t.Field("body", &SendEmailOnClick::body);
  t.Field("debugInformation", &SendEmailOnClick::debugInformation);
  t.Method("OnClick", &SendEmailOnClick::OnClick);
}

REGISTER_TYPE(OpenUrlOnClick)
REGISTER_TYPE(OpenPlatformUrlOnClick)
REGISTER_TYPE(SendEmailOnClick)
