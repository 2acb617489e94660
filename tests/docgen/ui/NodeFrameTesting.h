#pragma once

// A generator document for the frame tests: a stream in a temporary folder with the frames
// registered, and the frame of a node made the way a host makes it.

#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "docgen/ui/IdBaseFrame.h"

#include <QTemporaryDir>
#include <memory>

namespace dgdframes {

struct FrameDocument
{
    QTemporaryDir dir;
    TTkXMLStyleManager styles{true};
    std::unique_ptr<TDGDStream> stream;

    explicit FrameDocument(bool templateMode = true, const QString& kinds = QString())
    {
        RegisterTkXmlAddressManager();
        RegisterDocgenUi();
        stream = std::make_unique<TDGDStream>(kinds, &styles, false, templateMode, dir.filePath(QStringLiteral("d.dgd")));
    }

    TTreeNodeDocumentInfoData* Root() const { return stream->Root(); }

    // The node's frame as the host makes it: made, then its flag cleared by the host.
    template <class Frame = TIdBaseFrame>
    std::unique_ptr<Frame> MakeFrame(TTreeNodeData* node, quint8 optionByte = 0) const
    {
        TFrameParameters parameters;
        parameters.DocumentKinds = &stream->DocumentKinds();
        parameters.NodeSettingsOption = optionByte;
        parameters.Stream = stream.get();
        parameters.FieldFormatManager = Root()->FieldFormatManager();
        parameters.StyleManager = stream->StyleManager();
        std::unique_ptr<TIdBaseFrame> frame(node->CreateFrame(nullptr, parameters));
        auto* typed = dynamic_cast<Frame*>(frame.get());
        if (typed)
            frame.release();
        return std::unique_ptr<Frame>(typed);
    }

    // A new section after the last node of the document.
    TTreeNodeHeadFootGroupData* AddSection() const
    {
        vn::XmlDocument xml;
        xml.LoadString(TDGDStream::NewPageGroupXml());
        return dynamic_cast<TTreeNodeHeadFootGroupData*>(Root()->InsertNode(xml.DocumentElement(), false));
    }
};

} // namespace dgdframes
