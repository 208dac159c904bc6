#pragma once

// The names under which the program keeps its settings and shows itself.
// They are fixed texts of the program, shared by the application object, the
// recent-file list and the main window, so each reads them from here.
namespace AppNames {
inline constexpr char ORGANIZATION[] = "Vom lokalen Anwendungs-Assistenten generierte Anwendungen";
inline constexpr char APPLICATION[] = "Zolvane";
inline constexpr char TITLE[] = "Zolvane";
inline constexpr char VERSION[] = "1.0.0.1";
inline constexpr char UNTITLED[] = "Untitled";
inline constexpr char FILE_FILTER[] = "Zolvane Files (*.sim)";
inline constexpr char ALL_FILES_FILTER[] = "All Files (*)";
inline constexpr char FILE_SUFFIX[] = "sim";
inline constexpr char MIME_TYPE[] = "application/x-zolvane";
inline constexpr char FILE_TYPE_NAME[] = "Zolvane.Document";
} // namespace AppNames
