#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>

// The pictures of one generator node: JPEG files named "{GUID}.jpg" in the node's own folder
// (BaseFolder + FolderName) below the folder the document is unpacked into. The list holds the
// picture identifiers in use and, after Refresh, the names of the folder's files; it is kept
// sorted without regard to case and ignores duplicates.
class TTkXMLPictureManager
{
public:
    // The folder name is the node's identifier: one plain folder name, never a path. Anything
    // else raises EArgumentError, so that no document can point the list at another folder.
    TTkXMLPictureManager(const QString& folderName, const QString& baseFolder);
    // Removes the picture folder when it is empty.
    ~TTkXMLPictureManager();
    TTkXMLPictureManager(const TTkXMLPictureManager&) = delete;
    TTkXMLPictureManager& operator=(const TTkXMLPictureManager&) = delete;

    const QString& BaseFolder() const { return m_baseFolder; }
    const QString& FolderName() const { return m_folderName; }
    QString PictureFolder() const { return m_baseFolder + m_folderName; }

    int GetCount() const { return int(m_items.size()); }
    const QString& Get(int index) const { return m_items.at(index); }
    bool Contains(const QString& name) const;

    // Empties the list and adds the names of the folder's files.
    void Refresh();
    // Copies a ".jpg" file, or converts a ".bmp" file to JPEG, into the folder under a new
    // identifier, which is returned and listed; widthMm and heightMm get the picture's size on
    // the screen. Any other file type gives an empty identifier and no file. A picture that cannot
    // be read raises EInOutError and leaves no file behind.
    QString AddPicture(const QString& sourceFile, double& widthMm, double& heightMm);
    QString GetPicturePath(const QString& identifier) const;
    // The file of a "draw:image" element whose "xlink:href" is "#Pictures/{GUID}.jpg"; empty for
    // any other reference, so that a document cannot point outside the folder.
    QString GetPicturePathFromHref(const vn::XmlNode& element) const;
    // The names of the folder's files (not folders).
    QStringList ListFiles() const;
    void DeleteAllFiles();
    // Deletes every file of the folder whose name without extension is not listed.
    void DeleteUnused();
    // Replaces the folder's files by copies of the other list's; this list is left empty. A copy
    // that fails raises EInOutError; the copies made so far stay.
    void CopyFrom(const TTkXMLPictureManager& other);

private:
    void Add(const QString& name);

    QString m_baseFolder;
    QString m_folderName;
    QStringList m_items;
};

// Twips are 1/1440 inch.
int CmToTwips(double cm);
double TwipsToCm(int twips);
// The size in millimetres (two decimals) of that many pixels at a resolution.
double PixelsToMm(int pixels, double pixelsPerInch);
