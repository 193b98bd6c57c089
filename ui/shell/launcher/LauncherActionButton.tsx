export function LauncherActionButton({ title, onClick }: { title: string; onClick: () => void }) {
  return (
    <button type="button" className="launcher-action" onClick={onClick}>
      {title}
    </button>
  );
}
