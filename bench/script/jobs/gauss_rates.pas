// Systems of linear equations, as a cost allocation between departments sets them up, solved by
// Gauss elimination with partial pivoting over a matrix of Doubles held as an array of rows.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

type
  TRow = array of Double;

var
  A: array of TRow;
  B, X: array of Double;
  Swaps: Integer;

procedure Fill(n, system: Integer);
var
  i, j: Integer;
begin
  for i := 0 to n - 1 do
  begin
    for j := 0 to n - 1 do
      A[i][j] := ((i * 37 + j * 91 + system * 13) mod 101) - 50;
    B[i] := ((i * 7 + system) mod 23) - 11;
  end;
  for i := 0 to n - 1 do
    A[(i + system) mod n][i] := A[(i + system) mod n][i] + 6 * n;
end;

procedure Solve(n: Integer);
var
  k, r, c, best: Integer;
  f, sum: Double;
  row: TRow;
begin
  for k := 0 to n - 1 do
  begin
    best := k;
    for r := k + 1 to n - 1 do
      if Abs(A[r][k]) > Abs(A[best][k]) then best := r;
    if best <> k then
    begin
      row := A[k];
      A[k] := A[best];
      A[best] := row;
      f := B[k];
      B[k] := B[best];
      B[best] := f;
      Swaps := Swaps + 1;
    end;
    for r := k + 1 to n - 1 do
    begin
      f := A[r][k] / A[k][k];
      for c := k to n - 1 do
        A[r][c] := A[r][c] - f * A[k][c];
      B[r] := B[r] - f * B[k];
    end;
  end;
  for r := n - 1 downto 0 do
  begin
    sum := B[r];
    for c := r + 1 to n - 1 do
      sum := sum - A[r][c] * X[c];
    X[r] := sum / A[r][r];
  end;
end;

var
  n, system, i: Integer;
  checksum: Int64;
begin
  n := 70;
  SetLength(A, n);
  for i := 0 to n - 1 do SetLength(A[i], n);
  SetLength(B, n);
  SetLength(X, n);
  Swaps := 0;
  checksum := 0;
  for system := 1 to 80 do
  begin
    Fill(n, system);
    Solve(n);
    for i := 0 to n - 1 do
      checksum := checksum + Round(X[i] * 1000000) * (i + 1);
  end;
  Emit('swaps ' + IntToStr(Swaps) + ' checksum ' + IntToStr(checksum) + ' x0 ' + IntToStr(Round(X[0] * 1000000000)));
end.
