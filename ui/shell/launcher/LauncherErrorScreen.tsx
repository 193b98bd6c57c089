export function LauncherErrorScreen({ detail }: { detail: string }) {
  return (
    <div className="launcher-error" role="alert">
      <p className="launcher-error__text korvi-data">{detail}</p>
    </div>
  );
}
