#pragma once

/// The manual page of karo-export as plain text, what --help prints.
const char* KaroExportUsage();
