#pragma once

#include <functional>
#include <string>

class QWidget;

/// Makes target take drops of one BMP or PNG file (told by its name, as a
/// file manager offers it) while taking() says so: each drop calls dropped
/// with the file's local path, inside the handler guard, once the drop
/// event has returned (so that the drag source hears the drop is done
/// before any dialog dropped opens). Other drops are not taken.
void AcceptPictureDrops(QWidget* target, std::function<bool()> taking,
                        std::function<void(const std::string&)> dropped);
