// The send operation behind the eight send buttons and the batch switches.

#include "PelagorMF.h"

#include <QPushButton>

bool TmfPelagor::SendPart(int Tag)
{
    ShowMessage(QStringLiteral("Отправка части ") + SendButton(Tag)->text() +
                QStringLiteral(" в этой версии не выполняется"));
    return false;
}
