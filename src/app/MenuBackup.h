#pragma once
#include "MainMenu.h"

// The "Backup" menu: usable without signing on.
QList<MenuRow> backupMenuRows();

// The outside remote-meeting service's web site.
inline constexpr const char* kRemoteMeetingUrl = "https://meet.tarnwick.example/";
