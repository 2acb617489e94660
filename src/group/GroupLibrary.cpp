/*
 * Connects the group model to the rest of the program at start-up: it registers the model's
 * classes, entries and functions, then installs the handlers through which the model's messages,
 * questions and message texts reach the dialogs. Until it has run, messages and questions are only
 * logged. The handlers capture nothing, so they can stay installed as long as the program runs.
 */
#include "group/GroupLibrary.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "group/ConsolidatedDataXml.h"
#include "group/ConsolidationFunctions.h"
#include "group/RateGroups.h"
#include "group/GroupMessages.h"
#include "group/IntervalInfoList.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/VnArchiveEntries.h"
#include "group/VnRowManager.h"
#include "group/AcquisitionModule.h"
#include "framework/TypedFigures.h"

void RegisterGroup()
{
    RegisterVnRowManagerClasses();
    RegisterBalansAvsIndClasses();
    RegisterResultatAvsIndClasses();
    RegisterGroupEntries();
    RegisterConsolidatedDataXmlClasses();
    RegisterNoConsolidatedDataVantrolXmlClasses();
    RegisterRateXmlClasses();
    RegisterConsolidationFunctions();
    SetFieldRateReference(AcquisitionRateReference);

    SetGroupMessageHandler([](const TGroupMessage& message) {
        // The few texts that are not in the message file are shown as they are, in the dialog
        // that the tag's first letter picks.
        if (message.Number == 0) {
            const QChar kind = message.Tag.isEmpty() ? QChar(u'I') : message.Tag.at(0).toUpper();
            ShowMsg(kind == u'F'   ? TZOLMessageKind::Error
                    : kind == u'V' ? TZOLMessageKind::Warning
                                   : TZOLMessageKind::Information,
                    0, message.Parameter, QString(), message.HelpTopic);
            return;
        }
        // The numbered text in ParameterMessage goes before Parameter. An empty Parameter still
        // takes its place when more follow, so that the second stays %2: with only "A" in
        // MoreParameters the list is "", "A".
        QStringList params;
        if (message.ParameterMessage != 0)
            params << GetMessageText(message.ParameterMessage);
        else if (!message.Parameter.isEmpty() || !message.MoreParameters.isEmpty())
            params << message.Parameter;
        params << message.MoreParameters;
        bool dontShow = false;
        // The last argument is the index of the last parameter: 1 for two parameters, -1 for none.
        ShowMessageByTag(message.Tag, message.Number, params, dontShow, false, message.HelpTopic,
                         int(params.size()) - 1);
    });
    SetGroupQuestionHandler([](const TGroupQuestion& question) {
        // Every answer but Yes counts as No.
        if (question.Number == 0)
            return AskMsg(0, question.Parameter, TZOLQuestionButtons::YesNo) == TZOLAnswer::Yes ? kMrYes : kMrNo;
        // A question's first placeholder is always filled, also by an empty parameter: a text
        // never shows a bare "%1".
        QStringList params{question.Parameter};
        if (!question.Parameter2.isEmpty())
            params << question.Parameter2;
        bool dontAsk = false;
        return AskMessageByTag(question.Number, params, int(params.size()) - 1, dontAsk, false, 0,
                               QStringLiteral("QUES_%1").arg(question.Number), TZOLQuestionButtons::YesNo);
    });
    SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
    TIntervalInfoList::ShowErrorHook = [](int number, const QString& text) {
        ShowMsg(TZOLMessageKind::Error, number, text);
    };
}
