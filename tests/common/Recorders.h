// Alerts, pop-up menus, file panels and print dialogs answered in place of the user for the
// length of a scope, each one recorded for the test to read.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPopUpMenu.h"
#include "platform/interface/BPrintJob.h"

// Every alert shown while it lives, answered with the button `answer`.
class AlertRecorder
{
public:
	explicit AlertRecorder(int32 answer = 0)
	{
		set_alert_hook([this, answer](const alert_record& alert) {
			alerts.push_back(alert);
			return answer;
		});
	}
	~AlertRecorder() { set_alert_hook(nullptr); }
	AlertRecorder(const AlertRecorder&) = delete;
	AlertRecorder& operator=(const AlertRecorder&) = delete;

	std::vector<alert_record> alerts;
};

// The labels of the items of every pop-up menu opened while it lives; each is
// answered by choosing the item `answer` (-1: none).
class PopUpRecorder
{
public:
	explicit PopUpRecorder(int32 answer = -1)
	{
		set_popup_menu_hook([this, answer](const BMenu* menu) {
			std::vector<std::string> labels;
			for (int32 i = 0; i < menu->CountItems(); i++)
				labels.push_back(menu->ItemAt(i)->Label());
			menus.push_back(labels);
			return answer;
		});
	}
	~PopUpRecorder() { set_popup_menu_hook(nullptr); }
	PopUpRecorder(const PopUpRecorder&) = delete;
	PopUpRecorder& operator=(const PopUpRecorder&) = delete;

	std::vector<std::vector<std::string>> menus;
};

// Every file panel shown while it lives, answered with the paths in `answer`
// (none: the user cancels); a test may change the answer between panels.
class FilePanelRecorder
{
public:
	explicit FilePanelRecorder(std::vector<std::string> paths = {}) : answer(std::move(paths))
	{
		set_file_panel_hook([this](const file_panel_record& panel) {
			panels.push_back(panel);
			return this->answer;
		});
	}
	~FilePanelRecorder() { set_file_panel_hook(nullptr); }
	FilePanelRecorder(const FilePanelRecorder&) = delete;
	FilePanelRecorder& operator=(const FilePanelRecorder&) = delete;

	std::vector<std::string> answer;
	std::vector<file_panel_record> panels;
};

// Every page and job setup while it lives, accepted, with the job sent to the
// PDF file `pdfFile`; `accept` false cancels them.
class PrintRecorder
{
public:
	explicit PrintRecorder(std::string pdfFile, bool accept = true)
	{
		set_print_hook([this, pdfFile, accept](const print_dialog_record& dialog) {
			dialogs.push_back(dialog);
			return print_dialog_answer{accept, pdfFile};
		});
	}
	~PrintRecorder() { set_print_hook(nullptr); }
	PrintRecorder(const PrintRecorder&) = delete;
	PrintRecorder& operator=(const PrintRecorder&) = delete;

	std::vector<print_dialog_record> dialogs;
};
