#pragma once

#include <QString>
#include <QUrl>

namespace ovrin {

// The maker's web site: one origin for every page the application links to. It comes from
// the environment variable OVRIN_WEBSITE_URL, else the setting "app.ovrin.websiteURL"; only an
// https address with a host counts, so a link never leaves for another scheme. With none
// configured there is no site, and the screens open nothing.
namespace MakerLinks {

inline constexpr char websiteSettingKey[] = "app.ovrin.websiteURL";

// Where feedback mail goes (the mail links and the message shown when no mail program takes one).
inline constexpr char feedbackAddress[] = "feedback@ovrin.app";
// The one account that sees the settings window's Debug tab; compared exactly, case included.
inline constexpr char maintainerAddress[] = "maintainer@ovrin.app";

// Scheme, host and port of the configured site (path, query and fragment dropped); an empty
// URL when none is configured or the configured one is not https.
QUrl websiteOrigin();

// `path` (starting with "/") on the site's origin; an empty URL without a site.
QUrl page(const QString& path);

} // namespace MakerLinks
} // namespace ovrin
