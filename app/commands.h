// The subcommands of qivk. Each returns the process exit status.
#ifndef QIV_APP_COMMANDS_H
#define QIV_APP_COMMANDS_H

int cmd_machines(int argc, char** argv);
int cmd_solve(int argc, char** argv);
int cmd_clsf(int argc, char** argv);
int cmd_nc(int argc, char** argv);
int cmd_path(int argc, char** argv);
int cmd_dialog(int argc, char** argv);
int cmd_angles(int argc, char** argv);
int cmd_vector(int argc, char** argv);
int cmd_line(int argc, char** argv);

#endif
