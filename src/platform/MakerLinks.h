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

// Scheme, host and port of the configured site (path, query and fragment dropped); an empty
// URL when none is configured or the configured one is not https.
QUrl websiteOrigin();

// `path` (starting with "/") on the site's origin; an empty URL without a site.
QUrl page(const QString& path);

} // namespace MakerLinks
} // namespace ovrin
