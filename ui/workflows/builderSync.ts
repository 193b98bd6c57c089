import { postOnChannel } from "../shell/windows/crossWindowChannel";

// The channel between a workflow window and the pages that drive it.
export const builderSyncChannelName = "korvi-workflow-builder-sync";

export interface WorkflowDeletedCommand {
  type: "workflow-deleted";
  workflowId: string;
}

// Commands to a workflow window, tagged by type; every command names its workflow.
export type BuilderCommand = WorkflowDeletedCommand;

export interface BuilderCommandMessage {
  type: "command";
  command: BuilderCommand;
}

export function sendBuilderCommand(command: BuilderCommand): void {
  const message: BuilderCommandMessage = { type: "command", command };
  postOnChannel(builderSyncChannelName, message);
}
