#pragma once

#include <QString>

namespace orv {

// Where the program reads and writes. The program folder is the per-user data folder (default
// ~/.local/share/Orvalis3); everything the program writes goes there or below it. Read-only resources (shipped
// data, manual, icons) come from the resource folder.
struct ProgramPaths {
    QString programFolder;   // writable, no trailing separator
    QString resourceFolder;  // read-only shipped files, no trailing separator

    // The standard per-user folder and the resource folder beside the executable (build tree) or in the install's
    // share folder.
    static ProgramPaths Standard();
    // A program folder of one's own (tests): resources from the build tree's data folder.
    static ProgramPaths At(const QString& programFolder, const QString& resourceFolder);

    // A file directly in the program folder, e.g. file("grades.dat").
    QString file(const QString& name) const;
    // The output folder "outputfiles" and a file in it.
    QString outputFolder() const;
    QString outputFile(const QString& name) const;
    // "UserData" below the program folder.
    QString userDataFolder() const;
    // The folder of the edge point files ("LinesNN.dat"), with a trailing separator.
    QString lineDataFolder() const;
    QString resource(const QString& relative) const;

    // Creates the program folder, "outputfiles" and the line-data folder chain where missing.
    bool ensureFolders() const;
};

}  // namespace orv
