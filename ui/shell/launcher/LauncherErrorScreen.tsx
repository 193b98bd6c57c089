export function LauncherErrorScreen({ detail, cause = null }: { detail: string; cause?: string | null }) {
  return (
    <div className="launcher-error" role="alert">
      <p className="launcher-error__text korvi-data">{detail}</p>
      {cause && <p className="launcher-error__cause">{cause}</p>}
    </div>
  );
}
