#pragma once

#include <QList>

namespace ovrin {

// The pages of the resources library, in the compact list's order.
enum class ResourcesDestination { themes, audiences, blocks, inspiration, talks };

inline const QList<ResourcesDestination>& allResourcesDestinations()
{
    static const QList<ResourcesDestination> all{ResourcesDestination::themes, ResourcesDestination::audiences,
                                                 ResourcesDestination::blocks, ResourcesDestination::inspiration,
                                                 ResourcesDestination::talks};
    return all;
}

} // namespace ovrin
