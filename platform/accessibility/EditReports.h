#pragma once

// Qt's field reports its text changes, its cursor and its selection to a screen reader by
// offsets into the text it holds. Of a long text that is a stretch (EditLongText.cpp in the
// controls): each such report is moved here to the offsets of the whole text, and the change
// of one stretch for another, which changes no text, is not reported at all. Other reports
// pass unchanged. For the start-up, after the factory; the reports go on to the handler
// installed before, or to Qt's bridge where there was none.
void ReportEditsInWholeTexts();
