/* Ids of the main dialog, its controls and the program icon. Plain defines
   only, so the resource compiler reads this header as well as C++. */
#ifndef VARNOTH_CONTROL_IDS_H
#define VARNOTH_CONTROL_IDS_H

#define IDD_MAIN 101
#define IDI_MAIN 103

#define IDC_HPP 1003
#define IDC_MPP 1004
#define IDC_PAP 1005
#define IDC_MAP 1006
#define IDC_SPP 1007
#define IDC_HP 1008
#define IDC_MP 1009
#define IDC_PA 1010
#define IDC_MA 1011
#define IDC_SP 1012
#define IDC_PREV_HP 1013
#define IDC_PREV_MP 1014
#define IDC_CLASS 1015
#define IDC_GENDER 1016
#define IDC_START 1017
#define IDC_EXIT 1018
#define IDC_LEVEL 1019
#define IDC_PREV_PA 1020
#define IDC_PREV_MA 1021
#define IDC_PREV_SP 1022
#define IDC_PREV_LEVEL 1023
#define IDC_RESET 1024
#define IDC_PREV_HPP 1025
#define IDC_PREV_MPP 1026
#define IDC_LEVEL_TO 1027
#define IDC_UPDATE 1029
#define IDC_PREV_PAP 1030
#define IDC_PREV_MAP 1031
#define IDC_PREV_SPP 1032
#define IDC_PREVIEW 1035
#define IDC_BASE_CLASS 1036
#define IDC_NOTE 1037
#define IDC_MULT_HP 1038
#define IDC_MULT_MP 1039
#define IDC_MULT_PA 1040
#define IDC_MULT_MA 1041
#define IDC_MULT_SP 1042
#define IDC_C_HP 1043
#define IDC_C_MP 1044
#define IDC_C_PA 1045
#define IDC_C_MA 1046
#define IDC_C_SP 1047

#endif
