#pragma once

#include <functional>
#include <string>

class QWidget;

/// Makes target take drops of one BMP or PNG file (told by its name, as a
/// file manager offers it): each drop calls dropped with the file's local
/// path, inside the handler guard. Other drops are not taken.
void AcceptPictureDrops(QWidget* target, std::function<void(const std::string&)> dropped);
